"""What /proc tells of a running process: its processor time, its peak
memory, its command line, its environment, its folder."""
import os

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of the process so far (all its threads), or None
    when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    # The name in parentheses may hold spaces; the fields after it are plain.
    fields = text[text.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_kb(pid):
    """The process's peak resident set (VmHWM) in KiB, or None."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return [part.decode(errors="replace") for part in f.read().split(b"\0") if part]
    except OSError:
        return []


def environment(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            pairs = [part.decode(errors="replace").partition("=") for part in f.read().split(b"\0") if part]
    except OSError:
        return {}
    return {key: value for key, _, value in pairs}


def folder(pid):
    try:
        return os.readlink("/proc/%d/cwd" % pid)
    except OSError:
        return None


def all_pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return False
    return text[text.rindex(")") + 2:].split()[0] != "Z"


def windows_processes(program, prefix):
    """The processes of the Wine prefix whose command line names the Windows
    program (under Wine a program runs in a process of its own, whose command
    line becomes the program's)."""
    found = []
    for pid in all_pids():
        line = command_line(pid)
        if not line or line[0].replace("\\", "/").rsplit("/", 1)[-1].lower() != program.lower():
            continue
        if environment(pid).get("WINEPREFIX") == prefix and alive(pid):
            found.append(pid)
    return found
