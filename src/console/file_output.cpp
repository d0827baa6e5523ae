#include "file_output.hpp"

#include "answer.hpp"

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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct known_reason {
    std::errc code;
    const char* text;
};

constexpr known_reason known_reasons[] = {
    {std::errc::no_such_file_or_directory, "nie ma takiego katalogu"},
    {std::errc::is_a_directory, "to jest katalog"},
    {std::errc::not_a_directory, "czesc sciezki nie jest katalogiem"},
    {std::errc::permission_denied, "brak uprawnien"},
    {std::errc::operation_not_permitted, "brak uprawnien"},
    {std::errc::no_space_on_device, "brak miejsca na dysku"},
    {std::errc::read_only_file_system, "system plikow tylko do odczytu"},
    {std::errc::filename_too_long, "za dluga nazwa"},
};

std::string reason(const std::error_code& error)
{
    for (const known_reason& known : known_reasons) {
        if (error == std::make_error_condition(known.code)) {
            return known.text;
        }
    }
    return "blad systemu " + std::to_string(error.value());
}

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
    return "blad: nie mozna zapisac pliku " + ::quoted(name) + ": " + reason(error);
}

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

#ifdef _WIN32
using native_char = wchar_t;
int open_new(const wchar_t* name)
{
    return _wopen(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int write_some(int fd, const char* data, std::size_t size)
{
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
int to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
int process_id() { return _getpid(); }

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
#else
int open_new(const char* name)
{
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
ssize_t write_some(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }

std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}
#endif

// A name beside the target that no other writer uses: this process' id and
// a counter, created exclusively so an existing file is never taken over.
std::filesystem::path temporary_beside(const std::filesystem::path& path)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = path;
    name += ".tmp-" + std::to_string(process_id()) + "-" + std::to_string(counter++);
    return name;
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

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           std::string& error_message)
{
    if (path.empty()) {
        error_message = failure(path, std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }
    const std::filesystem::path temporary = temporary_beside(path);
    const int fd = open_new(temporary.c_str());
    if (fd < 0) {
        error_message = failure(path, last_error());
        return false;
    }
    std::error_code error = write_all(fd, content);
    if (!error && to_disk(fd) != 0) {
        error = last_error();
    }
    if (close_file(fd) != 0 && !error) {
        error = last_error();
    }
    if (!error) {
        error = rename_over(temporary, path);
    }
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error_message = failure(path, error);
        return false;
    }
    return true;
}
