#pragma once
// The file-system calls through which files are replaced on disk (WriteFileAtomically):
// by default the system's own. A caller may put others in their place for a while, to see
// in which order the writer makes them or to make one of them fail as a full or failing
// disk would; the calls are replaced for the whole process, so only while no other thread
// writes files.

#include <cstddef>
#include <functional>
#include <sys/types.h>

struct TFileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> Open;
    std::function<ssize_t(int fd, const void* data, size_t size)> Write;
    std::function<int(int fd)> Sync; // fsync: the file's data (or a folder's entries) to disk
    std::function<int(int fd)> Close;
    std::function<int(const char* from, const char* to)> Rename;
    std::function<int(const char* path)> Unlink;
};

// The system's calls.
TFileCalls SystemFileCalls();
// The calls in use.
const TFileCalls& FileCalls();

// Puts calls in place of those in use while it lives; a call left empty stays as it was.
class TFileCallsReplaced {
public:
    explicit TFileCallsReplaced(const TFileCalls& calls);
    ~TFileCallsReplaced();
    TFileCallsReplaced(const TFileCallsReplaced&) = delete;
    TFileCallsReplaced& operator=(const TFileCallsReplaced&) = delete;

private:
    TFileCalls FBefore;
};
