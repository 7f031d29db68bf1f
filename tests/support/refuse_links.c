/* Preloaded into the tool (LD_PRELOAD) by the whole-run tests: a file system
 * that refuses hard links, as vfat, exFAT and some network and FUSE mounts
 * do. link() and linkat() answer as the kernel does there: EEXIST when the
 * new name exists, EPERM otherwise.
 *
 * With PRAVIK_KILL_IN_WRITE_TO set, a write to a file whose path holds that
 * text writes half its bytes, then the process is killed: a run killed in
 * the middle of writing that file. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int refuse(int new_directory, const char* new_path) {
    struct stat st;
    errno = fstatat(new_directory, new_path, &st, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST : EPERM;
    return -1;
}

int link(const char* old_path, const char* new_path) {
    (void)old_path;
    return refuse(AT_FDCWD, new_path);
}

int linkat(int old_directory, const char* old_path, int new_directory, const char* new_path, int flags) {
    (void)old_directory;
    (void)old_path;
    (void)flags;
    return refuse(new_directory, new_path);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static ssize_t (*next_write)(int, const void*, size_t);
    if (next_write == NULL) next_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* marker = getenv("PRAVIK_KILL_IN_WRITE_TO");
    if (marker != NULL && fd > 2 && count > 1) {
        char link_name[64];
        char path[4096];
        snprintf(link_name, sizeof link_name, "/proc/self/fd/%d", fd);
        const ssize_t length = readlink(link_name, path, sizeof path - 1);
        if (length > 0) {
            path[length] = '\0';
            if (strstr(path, marker) != NULL) {
                (void)next_write(fd, buffer, count / 2);
                kill(getpid(), SIGKILL);
            }
        }
    }
    return next_write(fd, buffer, count);
}
