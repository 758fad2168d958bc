// Starts a program the way one of its parents would: a desktop's launcher, a script, a terminal's
// shell or a portable bundle. What a process inherits across exec (the signals it ignores, its
// signal mask, where its output goes, the descriptors it holds) is set first, then the program
// takes this process's place.
//
// Usage: launcher [SETTING...] -- PROGRAM [ARGUMENT...]
//   --ignore=SIGNALS   ignored, as nohup ignores HUP or a script's background job INT
//   --block=SIGNALS    blocked in the signal mask
//   --closed-output    standard output and error a pipe whose reader has gone
//   --in-memory=FD:FILE  FILE's bytes in a file that lives in memory only (memfd), at descriptor
//                        FD, as bundles that run a program from memory hold it
// SIGNALS are names without SIG, separated by commas: TERM,INT,HUP. Everything else is as a
// terminal's shell hands it over: these signals at their default, none blocked.

#define _GNU_SOURCE

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

static const struct
{
    const char *name;
    int number;
} signalNames[] = {
    { "TERM", SIGTERM },
    { "INT", SIGINT },
    { "HUP", SIGHUP },
    { "QUIT", SIGQUIT },
    { "CHLD", SIGCHLD },
    { "PIPE", SIGPIPE },
    { "XFSZ", SIGXFSZ },
};
enum { SignalCount = sizeof signalNames / sizeof signalNames[0] };

static void fail(const char *what, const char *detail)
{
    fprintf(stderr, "launcher: %s: %s\n", what, detail);
    exit(125);
}

// Calls \a apply for each signal named in \a list.
static void eachSignal(const char *list, void (*apply)(int))
{
    char names[256];
    if (strlen(list) >= sizeof names)
        fail("too many signals", list);
    strcpy(names, list);
    for (char *name = strtok(names, ","); name; name = strtok(NULL, ",")) {
        int found = 0;
        for (int i = 0; i < SignalCount && !found; ++i) {
            if (strcmp(name, signalNames[i].name) == 0) {
                apply(signalNames[i].number);
                found = 1;
            }
        }
        if (!found)
            fail("no such signal", name);
    }
}

static void ignore(int number)
{
    signal(number, SIG_IGN);
}

static sigset_t blocked;
static void block(int number)
{
    sigaddset(&blocked, number);
}

static void closeOutput(void)
{
    int ends[2];
    if (pipe(ends) != 0)
        fail("pipe", strerror(errno));
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
}

static void holdInMemory(const char *setting)
{
    char *file = NULL;
    const long target = strtol(setting, &file, 10);
    if (!file || *file != ':' || target < 3)
        fail("--in-memory wants FD:FILE, FD 3 or more", setting);
    ++file;
    const int from = open(file, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (from < 0 || fstat(from, &status) != 0)
        fail(file, strerror(errno));
    const int memory = memfd_create("tessamid", 0);
    if (memory < 0)
        fail("memfd_create", strerror(errno));
    for (off_t offset = 0; offset < status.st_size;) {
        if (sendfile(memory, from, &offset, (size_t)(status.st_size - offset)) <= 0)
            fail(file, strerror(errno));
    }
    close(from);
    if (memory != target && (dup2(memory, (int)target) < 0 || close(memory) != 0))
        fail("dup2", strerror(errno));
}

int main(int argc, char *argv[])
{
    sigemptyset(&blocked);
    for (int i = 0; i < SignalCount; ++i)
        signal(signalNames[i].number, SIG_DFL);
    int first = 1;
    for (; first < argc && strcmp(argv[first], "--") != 0; ++first) {
        const char *setting = argv[first];
        if (strncmp(setting, "--ignore=", 9) == 0)
            eachSignal(setting + 9, ignore);
        else if (strncmp(setting, "--block=", 8) == 0)
            eachSignal(setting + 8, block);
        else if (strcmp(setting, "--closed-output") == 0)
            closeOutput();
        else if (strncmp(setting, "--in-memory=", 12) == 0)
            holdInMemory(setting + 12);
        else
            fail("unknown setting", setting);
    }
    if (first + 1 >= argc)
        fail("usage", "launcher [SETTING...] -- PROGRAM [ARGUMENT...]");
    sigprocmask(SIG_SETMASK, &blocked, NULL);
    execv(argv[first + 1], argv + first + 1);
    fail(argv[first + 1], strerror(errno));
    return 125;
}
