/*
 * Keeps one process-wide set of file-system calls, filled with the system's own on first use;
 * FileCalls hands it out, and a TFileCallsReplaced swaps in the non-empty calls it is given, then
 * restores the earlier set when destroyed.
 */
#include "framework/core/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Built on first call, so the system calls are in place before anything reads or replaces them.
TFileCalls& Current() {
    static TFileCalls calls = SystemFileCalls();
    return calls;
}

} // namespace

TFileCalls SystemFileCalls() {
    TFileCalls calls;
    calls.Open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.Write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    calls.Sync = [](int fd) { return ::fsync(fd); };
    calls.Close = [](int fd) { return ::close(fd); };
    calls.Rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.Unlink = [](const char* path) { return ::unlink(path); };
    return calls;
}

const TFileCalls& FileCalls() {
    return Current();
}

// FBefore copies the whole set before any call changes, so calls left empty are restored too.
TFileCallsReplaced::TFileCallsReplaced(const TFileCalls& calls) : FBefore(Current()) {
    TFileCalls& now = Current();
    if (calls.Open)
        now.Open = calls.Open;
    if (calls.Write)
        now.Write = calls.Write;
    if (calls.Sync)
        now.Sync = calls.Sync;
    if (calls.Close)
        now.Close = calls.Close;
    if (calls.Rename)
        now.Rename = calls.Rename;
    if (calls.Unlink)
        now.Unlink = calls.Unlink;
}

// Brackets nested inside one another must end in reverse order; otherwise an inner one restores
// its outer one's calls after that one has ended.
TFileCallsReplaced::~TFileCallsReplaced() {
    Current() = FBefore;
}
