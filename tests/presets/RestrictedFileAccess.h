#pragma once

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Ways to make writing a file fail for real, for tests of what happens then. POSIX only: Windows
// has no file size limit per process, and its read-only attribute does not stop a folder from
// taking new files.
#if ! JUCE_WINDOWS
namespace RestrictedFileAccess
{
    // Sets a file's or folder's permission bits; false when that is not possible.
    inline bool setMode (const juce::File& file, mode_t mode)
    {
        return ::chmod (file.getFullPathName().toRawUTF8(), mode) == 0;
    }

    // Runs a scope as the ordinary user "nobody" when the tests run as root (as they do in
    // containers), so that permission bits apply; back to root when the scope ends. Real and
    // effective ids both change, since the framework's write-access check asks with the real
    // one; root stays the saved id, which is what allows the way back. The ids change for every
    // thread of the program.
    class WithoutRootPrivileges
    {
    public:
        WithoutRootPrivileges()
        {
            if (::getuid() != 0)
            {
                ok = true;
                return;
            }

            const auto* nobody = ::getpwnam ("nobody");
            const auto uid = nobody != nullptr ? nobody->pw_uid : (uid_t) 65534;
            const auto gid = nobody != nullptr ? nobody->pw_gid : (gid_t) 65534;

            switched = ::setresgid (gid, gid, 0) == 0 && ::setresuid (uid, uid, 0) == 0;
            ok = switched;
        }

        ~WithoutRootPrivileges()
        {
            if (switched)
            {
                [[maybe_unused]] const auto uidBack = ::setresuid (0, 0, 0);
                [[maybe_unused]] const auto gidBack = ::setresgid (0, 0, 0);
            }
        }

        // False when the program runs as root and cannot leave it: permissions then mean nothing.
        bool isOk() const noexcept { return ok; }

    private:
        bool ok = false, switched = false;

        JUCE_DECLARE_NON_COPYABLE (WithoutRootPrivileges)
    };

    // Limits the size of files this program writes, as a disk that fills up does: a write that
    // would pass the limit writes up to it, the next one fails ("File too large"). The signal
    // the system sends on that failure is ignored meanwhile.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = ::signal (SIGXFSZ, SIG_IGN);

            auto limited = previous;
            limited.rlim_cur = bytes;
            ok = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }

        ~FileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &previous);
            ::signal (SIGXFSZ, previousHandler);
        }

        bool isOk() const noexcept { return ok; }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
        bool ok = false;

        JUCE_DECLARE_NON_COPYABLE (FileSizeLimit)
    };
}
#endif
