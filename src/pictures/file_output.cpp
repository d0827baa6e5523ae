#include "file_output.hpp"

#include "file_names.hpp"

#include "calkowanie/answer.hpp"
#include "calkowanie/messages.hpp"

#include <atomic>
#include <cerrno>
#include <exception>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calkowanie {

namespace {

// A file's name is shown whole, however long.
constexpr std::size_t longest_name_shown = 4096;


std::string failure(const std::filesystem::path& path, const std::error_code& error)
{
    // In the system's encoding, as the name was typed; a wide name with no
    // such form (never one from the command line) as UTF-8.
    std::string name;
    try {
        name = path.string();
    } catch (const std::exception&) {
        const std::u8string utf8 = path.u8string();
        name.assign(utf8.begin(), utf8.end());
    }
    return messages::file_not_written(calkowanie::quoted(name, longest_name_shown), error);
}

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

enum class file_kind { missing, regular, directory, other };

#ifdef _WIN32
int open_new(const wchar_t* name)
{
    return _wopen(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int open_existing(const wchar_t* name)
{
    return _wopen(name, _O_WRONLY | _O_BINARY);
}
int write_some(int fd, const char* data, std::size_t size)
{
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
int to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
int process_id() { return _getpid(); }

struct existing_file {
    file_kind kind = file_kind::missing;
};

// Windows' links are rare and its rename does not replace them: the target
// is what the path names.
std::error_code find_target(const std::filesystem::path&, existing_file& found,
                            const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        found.kind = file_kind::missing;
        return {};
    }
    if (error) {
        return error;
    }
    found.kind = status.type() == std::filesystem::file_type::directory ? file_kind::directory
                 : status.type() == std::filesystem::file_type::regular ? file_kind::regular
                                                                         : file_kind::other;
    return {};
}

std::error_code keep_permissions(int, const existing_file&) { return {}; }

// Renaming over an existing file needs MoveFileEx's replace flag on Windows.
std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        // What Windows says when the target is a directory, too.
        std::error_code is_directory_check;
        if (std::filesystem::is_directory(to, is_directory_check)) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        return std::make_error_code(std::errc::permission_denied);
    }
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return {static_cast<int>(code), std::system_category()};
}

// A console's Ctrl+C runs its handler on a thread of its own while the file
// is open; the new file is not chased from there.
class removed_if_ended {
public:
    explicit removed_if_ended(const std::filesystem::path&) {}
};
#else
int open_new(const char* name)
{
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
// Without waiting for a reader of a pipe: a pipe nobody reads is refused.
int open_existing(const char* name)
{
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}
ssize_t write_some(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }

struct existing_file {
    file_kind kind = file_kind::missing;
    struct stat facts {};
};

// Follows symbolic links one at a time, so that a link to a missing file
// leads to the file to create; `target` becomes the path that is written.
std::error_code find_target(std::filesystem::path& target, existing_file& found,
                            const std::filesystem::path&)
{
    // As many as the system itself follows (SYMLOOP_MAX on Linux).
    constexpr int most_links = 40;
    for (int links = 0;; ++links) {
        if (::lstat(target.c_str(), &found.facts) != 0) {
            if (errno == ENOENT) {
                found.kind = file_kind::missing;
                return {};
            }
            return last_error();
        }
        const mode_t mode = found.facts.st_mode;
        if (!S_ISLNK(mode)) {
            found.kind = S_ISREG(mode)   ? file_kind::regular
                         : S_ISDIR(mode) ? file_kind::directory
                                         : file_kind::other;
            return {};
        }
        if (links == most_links) {
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        }
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(target, error);
        if (error) {
            return error;
        }
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
}

// The new file takes the old one's owner (when the system lets it) and
// permissions, so that replacing a file changes nothing but its content.
std::error_code keep_permissions(int fd, const existing_file& old)
{
    if (old.kind != file_kind::regular) {
        return {};
    }
    [[maybe_unused]] const int owner_kept = ::fchown(fd, old.facts.st_uid, old.facts.st_gid);
    if (::fchmod(fd, old.facts.st_mode & 07777) != 0) {
        return last_error();
    }
    return {};
}

std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

// While it lives, a signal that ends the program (Ctrl+C, termination, a
// closed terminal) first removes the new file, then takes its course as
// before (a handler set earlier, or the system's default).
class removed_if_ended {
public:
    explicit removed_if_ended(const std::filesystem::path& file)
    {
        struct sigaction removing {};
        removing.sa_handler = remove_and_pass_on;
        sigemptyset(&removing.sa_mask);
        for (const int s : signals) {
            sigaddset(&removing.sa_mask, s);
        }
        for (std::size_t i = 0; i < std::size(signals); ++i) {
            sigaction(signals[i], nullptr, &previous[i]);
        }
        pending.store(file.c_str());
        for (std::size_t i = 0; i < std::size(signals); ++i) {
            // One the user had ignored (nohup) stays ignored.
            if (previous[i].sa_handler != SIG_IGN) {
                sigaction(signals[i], &removing, nullptr);
            }
        }
    }
    ~removed_if_ended()
    {
        for (std::size_t i = 0; i < std::size(signals); ++i) {
            sigaction(signals[i], &previous[i], nullptr);
        }
        pending.store(nullptr);
    }
    removed_if_ended(const removed_if_ended&) = delete;
    removed_if_ended& operator=(const removed_if_ended&) = delete;

private:
    static constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    static inline struct sigaction previous[std::size(signals)];
    static inline std::atomic<const char*> pending{nullptr};
    static_assert(std::atomic<const char*>::is_always_lock_free);

    static void remove_and_pass_on(int signal_number)
    {
        if (const char* name = pending.exchange(nullptr)) {
            ::unlink(name);
        }
        for (std::size_t i = 0; i < std::size(signals); ++i) {
            if (signals[i] == signal_number) {
                sigaction(signal_number, &previous[i], nullptr);
            }
        }
        // Delivered as soon as this handler returns, to the action before.
        ::raise(signal_number);
    }
};
#endif

// A short name of its own beside the target, so that it fits in the
// directory whatever the target's name (up to 255 bytes) is: this process'
// id and a counter, created exclusively so an existing file is never taken
// over.  A dot first keeps it out of ordinary listings while it lives.
std::filesystem::path temporary_beside(const std::filesystem::path& path)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = ".calkowanie-" + std::to_string(process_id()) + "-" +
                             std::to_string(counter++) + ".tmp";
    return path.parent_path() / name;
}

std::error_code write_all(int fd, std::string_view content)
{
    while (!content.empty()) {
        const auto written = write_some(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return last_error();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::no_space_on_device);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A device or a named pipe: written as it is, never replaced by a file.
std::error_code write_in_place(const std::filesystem::path& target, std::string_view content)
{
    const int fd = open_existing(target.c_str());
    if (fd < 0) {
        return last_error();
    }
    std::error_code error = write_all(fd, content);
    if (close_file(fd) != 0 && !error) {
        error = last_error();
    }
    return error;
}

std::error_code write_beside_and_replace(const std::filesystem::path& target,
                                         std::string_view content, const existing_file& old)
{
#ifndef _WIN32
    // A file its owner made read-only is not replaced behind their back.
    if (old.kind == file_kind::regular && ::access(target.c_str(), W_OK) != 0) {
        return last_error();
    }
#endif
    const std::filesystem::path temporary = temporary_beside(target);
    const removed_if_ended removal(temporary);
    const int fd = open_new(temporary.c_str());
    if (fd < 0) {
        return last_error();
    }
    std::error_code error = keep_permissions(fd, old);
    if (!error) {
        error = write_all(fd, content);
    }
    if (!error && to_disk(fd) != 0) {
        error = last_error();
    }
    if (close_file(fd) != 0 && !error) {
        error = last_error();
    }
    if (!error) {
        error = rename_over(temporary, target);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return error;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           std::string& error_message)
{
    std::error_code error;
    std::filesystem::path target = path;
    existing_file found;
    if (path.empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (error = refused_name(path); !error) {
        error = find_target(target, found, path);
    }
    if (!error) {
        switch (found.kind) {
        case file_kind::directory:
            error = std::make_error_code(std::errc::is_a_directory);
            break;
        case file_kind::other: error = write_in_place(target, content); break;
        case file_kind::missing:
        case file_kind::regular: error = write_beside_and_replace(target, content, found); break;
        }
    }
    if (error) {
        error_message = failure(path, error);
        return false;
    }
    return true;
}

}  // namespace calkowanie
