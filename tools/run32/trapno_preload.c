/*
 * Preloaded into every 32-bit process of the emulated Wine (through the
 * sysroot's /etc/ld.so.preload, so only 32-bit guests get it).
 *
 * Why: qemu's user-mode emulator delivers SIGSEGV, SIGBUS, SIGILL and SIGFPE
 * with the trap number in the signal context left at -1. Wine reads that
 * number to decide which Windows exception a fault is; with -1 it turns every
 * access violation into an illegal instruction, so structured exception
 * handling, IsBadReadPtr and Wine's own fault handling break. This library
 * wraps sigaction for those four signals and, before Wine's handler runs,
 * fills in the trap number that the processor would have given.
 *
 * The machine has no 32-bit C headers or start files (and needs none): the
 * few i386 Linux definitions used are written out below, and the library is
 * linked with -nostdlib against the sysroot's 32-bit libc.so.6.
 */

/* i386 Linux signal numbers and flags. */
#define SIGILL 4
#define SIGBUS 7
#define SIGFPE 8
#define SIGSEGV 11
#define SIGNAL_COUNT 65
#define SA_SIGINFO 4
#define RTLD_NEXT ((void*)-1L)

/* The first fields of siginfo_t. */
typedef struct {
  int si_signo;
  int si_errno;
  int si_code;
} siginfo_head;

typedef void (*info_handler)(int, siginfo_head*, void*);

/* glibc's i386 struct sigaction: the handler, a 1024-bit mask, the flags and
 * the restorer. */
typedef struct {
  info_handler sa_sigaction;
  unsigned long sa_mask[32];
  int sa_flags;
  void (*sa_restorer)(void);
} glibc_sigaction;

typedef int (*sigaction_fn)(int, const glibc_sigaction*, glibc_sigaction*);
void* dlsym(void* handle, const char* name);

/* The i386 ucontext_t: uc_flags, uc_link and the 12-byte stack_t come first,
 * then gregs; REG_TRAPNO is gregs[12]. */
#define GREGS_OFFSET 20
#define REG_TRAPNO_INDEX 12

/* Trap numbers of the x86 processor. */
#define TRAP_DIVIDE 0
#define TRAP_INVALID_OPCODE 6
#define TRAP_GENERAL_PROTECTION 13
#define TRAP_PAGE_FAULT 14
#define TRAP_X87_FLOATING 16
#define SI_KERNEL 0x80
#define FPE_INTDIV 1
#define FPE_INTOVF 2

static info_handler wrapped[SIGNAL_COUNT];

static int trap_number(int sig, const siginfo_head* info) {
  switch (sig) {
    case SIGSEGV:
      return info->si_code == SI_KERNEL ? TRAP_GENERAL_PROTECTION : TRAP_PAGE_FAULT;
    case SIGBUS:
      return TRAP_PAGE_FAULT;
    case SIGILL:
      return TRAP_INVALID_OPCODE;
    default: /* SIGFPE */
      return (info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF) ? TRAP_DIVIDE : TRAP_X87_FLOATING;
  }
}

static void set_trap_number(int sig, siginfo_head* info, void* context) {
  int* gregs = (int*)((char*)context + GREGS_OFFSET);
  if (gregs[REG_TRAPNO_INDEX] == -1) gregs[REG_TRAPNO_INDEX] = trap_number(sig, info);
  wrapped[sig](sig, info, context);
}

static int is_fault_signal(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE; }

int sigaction(int sig, const glibc_sigaction* act, glibc_sigaction* old) {
  static sigaction_fn real;
  if (!real) real = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
  if (!is_fault_signal(sig)) return real(sig, act, old);

  info_handler previous = wrapped[sig];
  glibc_sigaction ours;
  if (act && (act->sa_flags & SA_SIGINFO)) {
    ours = *act;
    ours.sa_sigaction = set_trap_number;
    wrapped[sig] = act->sa_sigaction;
    act = &ours;
  }
  int result = real(sig, act, old);
  /* The caller sees its own handler as the old one, never this wrapper. */
  if (old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == set_trap_number) old->sa_sigaction = previous;
  return result;
}
