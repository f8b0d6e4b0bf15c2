/* Runs a command and reports its wall time and peak resident memory.
 *
 * Usage: run-measured RESULT_FILE COMMAND [ARG...]
 * Writes "wall_seconds=... cpu_seconds=... max_rss_kb=..." to RESULT_FILE and exits with the
 * command's exit code. The command is forked from this small program rather
 * than from the benchmark script: a child's peak memory counts the pages of
 * the process it was forked from, and a script's interpreter is large. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run-measured RESULT_FILE COMMAND [ARG...]\n");
    return 125;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    perror("run-measured: fork");
    return 125;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    fprintf(stderr, "run-measured: %s: %s\n", argv[2], strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      perror("run-measured: wait4");
      return 125;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  FILE* result = fopen(argv[1], "w");
  if (result == NULL) {
    perror(argv[1]);
    return 125;
  }
  fprintf(result, "wall_seconds=%.6f cpu_seconds=%.6f max_rss_kb=%ld\n",
          (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9,
          (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
          usage.ru_maxrss);
  fclose(result);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
