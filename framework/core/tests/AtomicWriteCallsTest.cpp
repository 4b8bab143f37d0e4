// The calls the atomic writer makes and their order, seen through replaced file-system
// calls: a power cut at any moment must leave the old file or the new one whole, which
// holds only when the temporary file's data is on disk before the rename points the name
// at it, and the rename itself reaches the disk by a sync of the folder. A call that fails
// leaves the user's file as it was and no temporary file behind.

#include "TempFolder.h"

#include "framework/core/FileCalls.h"
#include "framework/core/SystemUtils.h"
#include "framework/core/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Records each call as "<what> <path>" (the path an open gave the descriptor), passing it
// on to the system; the call named in FailOn fails with FailWith instead.
class TRecordedCalls {
public:
    TRecordedCalls() : FSystem(SystemFileCalls()) {
        TFileCalls calls;
        calls.Open = [this](const char* path, int flags, mode_t mode) {
            if (Fails("open"))
                return -1;
            const int fd = FSystem.Open(path, flags, mode);
            if (fd >= 0)
                FPaths[fd] = path;
            Log.push_back("open " + Short(path));
            return fd;
        };
        calls.Write = [this](int fd, const void* data, size_t size) -> ssize_t {
            if (Fails("write"))
                return -1;
            Log.push_back("write " + Short(FPaths[fd]));
            // Two bytes at a time: the writer must carry on after a short write.
            return FSystem.Write(fd, data, std::min<size_t>(size, 2));
        };
        calls.Sync = [this](int fd) {
            if (Fails("sync"))
                return -1;
            Log.push_back("sync " + Short(FPaths[fd]));
            return FSystem.Sync(fd);
        };
        calls.Close = [this](int fd) {
            const int result = FSystem.Close(fd);
            Log.push_back("close " + Short(FPaths[fd]));
            FPaths.erase(fd);
            return Fails("close") ? -1 : result;
        };
        calls.Rename = [this](const char* from, const char* to) {
            if (Fails("rename"))
                return -1;
            Log.push_back("rename " + Short(from) + " " + Short(to));
            return FSystem.Rename(from, to);
        };
        calls.Unlink = [this](const char* path) {
            Log.push_back("unlink " + Short(path));
            return FSystem.Unlink(path);
        };
        FReplaced = std::make_unique<TFileCallsReplaced>(calls);
    }

    // What the log says without the temporary's random digits and the folder's path.
    std::string Short(const std::string& path) const {
        std::string s = fs::path(path).filename().string();
        if (const size_t tmp = s.find(".tmp"); tmp != std::string::npos)
            s = s.substr(0, tmp + 4);
        if (path == Folder)
            s = "(folder)";
        return s;
    }
    // The log with repeated lines in a row taken as one ("write x" once per chunk).
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps = Log;
        steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
        return steps;
    }

    std::string Folder;
    std::string FailOn;
    int FailWith = EIO;
    std::vector<std::string> Log;

private:
    bool Fails(const std::string& call) {
        if (call != FailOn)
            return false;
        Log.push_back(call + " fails");
        errno = FailWith;
        return true;
    }

    TFileCalls FSystem;
    std::map<int, std::string> FPaths;
    std::unique_ptr<TFileCallsReplaced> FReplaced;
};

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Read(const std::string& file) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(file, bytes)) << file;
    return bytes;
}

TEST(AtomicWriteCallsTest, DataSyncedBeforeTheRenameAndTheFolderSyncedAfter) {
    TTempFolder folder;
    const std::string target = folder.File("plant.dvl");
    WriteFileAtomically(target, "old");
    TRecordedCalls calls;
    calls.Folder = folder.Path().string();
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(Read(target), "new content");
    const std::vector<std::string> expected = {"open .plant.dvl.tmp",
                                               "write .plant.dvl.tmp",
                                               "sync .plant.dvl.tmp",
                                               "close .plant.dvl.tmp",
                                               "rename .plant.dvl.tmp plant.dvl",
                                               "open (folder)",
                                               "sync (folder)",
                                               "close (folder)"};
    EXPECT_EQ(calls.Steps(), expected);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"plant.dvl"});
}

// Each call that can fail, failing: the error is reported with the system's code, the
// user's file keeps its old content and the temporary is gone. A file that did not exist
// is not made.
TEST(AtomicWriteCallsTest, AFailingCallLeavesTheFileAsItWasAndNoTemporary) {
    struct TCase {
        const char* Call;
        int Error;
    } const cases[] = {
        {"open", EACCES}, {"write", ENOSPC}, {"sync", EIO}, {"close", EIO}, {"rename", EXDEV}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Call);
        for (bool exists : {true, false}) {
            TTempFolder folder;
            const std::string target = folder.File("plant.dvl");
            if (exists)
                WriteFileAtomically(target, "old");
            TRecordedCalls calls;
            calls.FailOn = c.Call;
            calls.FailWith = c.Error;
            int code = 0;
            try {
                WriteFileAtomically(target, "new content");
                ADD_FAILURE() << "no error reported";
            } catch (const EInOutError& e) {
                code = e.ErrorCode();
            }
            EXPECT_EQ(code, c.Error);
            if (exists) {
                EXPECT_EQ(Read(target), "old");
                EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"plant.dvl"});
            } else {
                EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{});
            }
            // Nothing is renamed once a step before it failed.
            const std::vector<std::string> log = calls.Log;
            const auto failed = std::find(log.begin(), log.end(), std::string(c.Call) + " fails");
            ASSERT_NE(failed, log.end());
            EXPECT_TRUE(std::none_of(failed + 1, log.end(), [](const std::string& s) {
                return s.starts_with("rename") || s.starts_with("write");
            })) << ::testing::PrintToString(log);
        }
    }
}

// The calls replaced are given back: a writer afterwards makes the system's calls.
TEST(AtomicWriteCallsTest, ReplacedCallsAreGivenBack) {
    TTempFolder folder;
    int syncs = 0;
    {
        TFileCalls counting;
        counting.Sync = [&syncs](int fd) {
            ++syncs;
            return SystemFileCalls().Sync(fd);
        };
        TFileCallsReplaced replaced(counting);
        WriteFileAtomically(folder.File("a.txt"), "a");
    }
    EXPECT_EQ(syncs, 2); // the file and its folder
    WriteFileAtomically(folder.File("b.txt"), "b");
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(Read(folder.File("b.txt")), "b");
}

} // namespace
