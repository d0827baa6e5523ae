// Where a picture goes: whatever is at the path is written as the user means
// it, and never replaced by something else.
#include "file_output.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace calkowanie;

namespace {

namespace fs = std::filesystem;

const std::string picture = "<svg/>\n";

class FileTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory_ = fs::temp_directory_path() /
                     ("calkowanie_file_target_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Nothing but `expected` in the directory: no new file left behind.
    void expect_entries(std::size_t expected) const
    {
        std::size_t found = 0;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            (void)entry;
            ++found;
        }
        EXPECT_EQ(found, expected);
    }

    fs::path directory_;
};

// A name of 250 bytes is legal (the limit is 255); the new file written
// beside it must not need more.
TEST_F(FileTarget, TakesTheLongestNames)
{
    const fs::path path = directory_ / (std::string(246, 'w') + ".svg");
    std::string error;
    ASSERT_TRUE(write_file_atomically(path, picture, error)) << error;
    EXPECT_EQ(read(path), picture);
    expect_entries(1);
}

TEST_F(FileTarget, RefusesADirectoryHoweverNamed)
{
    fs::create_directory(directory_ / "katalog");
    const fs::path paths[] = {directory_ / "katalog", directory_ / "katalog" / "",
                              directory_ / "katalog" / "."};
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(write_file_atomically(path, picture, error));
        EXPECT_EQ(error.substr(error.size() - 17), ": to jest katalog");
        EXPECT_TRUE(fs::is_empty(directory_ / "katalog"));
    }
}

// Write-protected, it is refused whoever runs the program, the superuser too
// (whom the system would let replace it), as rm asks before removing it.
TEST_F(FileTarget, RefusesAWriteProtectedFile)
{
    using perms = fs::perms;
    const perms modes[] = {perms::owner_read | perms::group_read | perms::others_read,
                           perms::owner_read, perms::owner_read | perms::owner_exec};
    for (const perms mode : modes) {
        const fs::path path = directory_ / "tylko_do_odczytu.svg";
        std::ofstream(path) << "old";
        fs::permissions(path, mode);
        std::string error;
        EXPECT_FALSE(write_file_atomically(path, picture, error));
        EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"" + path.string() +
                             "\": plik jest tylko do odczytu");
        EXPECT_EQ(read(path), "old");
        expect_entries(1);
        fs::permissions(path, perms::owner_all);
        fs::remove(path);
    }
}

#ifndef _WIN32

#ifdef __linux__
// /proc takes no new file: neither the new one beside /proc/version (which is
// read-only anyway) nor one of a new name; it says "no such file" for both,
// though the folder is there.
TEST(ProcFiles, NameTheRealCause)
{
    std::string error;
    EXPECT_FALSE(write_file_atomically("/proc/version", picture, error));
    EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"/proc/version\": plik jest tylko do odczytu");
    EXPECT_FALSE(write_file_atomically("/proc/nowy.svg", picture, error));
    EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"/proc/nowy.svg\": w katalogu \"/proc\""
                     " nie mozna utworzyc nowego pliku");
}
#endif

TEST_F(FileTarget, RefusesThroughALinkToAWriteProtectedFile)
{
    const fs::path target = directory_ / "prawdziwy.svg";
    const fs::path link = directory_ / "dowiazanie.svg";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    fs::create_symlink("prawdziwy.svg", link);
    std::string error;
    EXPECT_FALSE(write_file_atomically(link, picture, error));
    EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"" + link.string() +
                         "\": plik jest tylko do odczytu");
    EXPECT_EQ(read(target), "old");
    EXPECT_TRUE(fs::is_symlink(link));
    expect_entries(2);
}

TEST_F(FileTarget, KeepsTheModeOfAnExistingFile)
{
    const fs::path path = directory_ / "wykres.svg";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(write_file_atomically(path, picture, error)) << error;
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
    EXPECT_EQ(read(path), picture);
}

TEST_F(FileTarget, WritesThroughASymbolicLink)
{
    const fs::path target = directory_ / "prawdziwy.svg";
    const fs::path link = directory_ / "dowiazanie.svg";
    std::ofstream(target) << "old";
    fs::create_symlink("prawdziwy.svg", link);
    // A link to a file not yet there makes the file.
    const fs::path missing = directory_ / "nowy.svg";
    const fs::path dangling = directory_ / "wiszace.svg";
    fs::create_symlink("nowy.svg", dangling);

    for (const auto& [through, to] : {std::pair{link, target}, std::pair{dangling, missing}}) {
        std::string error;
        ASSERT_TRUE(write_file_atomically(through, picture, error)) << error;
        EXPECT_TRUE(fs::is_symlink(through));
        EXPECT_EQ(read(to), picture);
    }
    expect_entries(4);
}

// Devices are reached through links here, so that the real /dev/null is never
// at stake, even run as root against a build that would replace what it finds.
TEST_F(FileTarget, WritesToADeviceWithoutReplacingIt)
{
    const fs::path null_link = directory_ / "null.svg";
    const fs::path full_link = directory_ / "full.svg";
    fs::create_symlink("/dev/null", null_link);
    fs::create_symlink("/dev/full", full_link);

    std::string error;
    EXPECT_TRUE(write_file_atomically(null_link, picture, error)) << error;
    EXPECT_FALSE(write_file_atomically(full_link, picture, error));
    EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"" + full_link.string() +
                         "\": brak miejsca na dysku");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(null_link));
    EXPECT_TRUE(fs::is_symlink(full_link));
    expect_entries(2);
}

TEST_F(FileTarget, WritesToANamedPipeThatIsReadAndRefusesOneThatIsNot)
{
    const fs::path pipe = directory_ / "potok.svg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    std::string error;
    EXPECT_FALSE(write_file_atomically(pipe, picture, error));
    EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"" + pipe.string() +
                         "\": nikt nie czyta z tego potoku ani urzadzenia");

    std::string got;
    std::thread reader([&] { got = read(pipe); });
    // The reader opens the pipe when it is scheduled: try until it has (the
    // limit only ends a test that would hang, however loaded the machine).
    bool written = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!written && std::chrono::steady_clock::now() < give_up) {
        written = write_file_atomically(pipe, picture, error);
        if (!written) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    reader.join();
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(got, picture);
    EXPECT_TRUE(fs::is_fifo(pipe));
    expect_entries(1);
}

#endif

}  // namespace
