/*
 * Finds the program's folder, settles where the settings live and copies missing data files there.
 * The free functions reach one SettingsFolderChoice through ProcessChoice, which hands out its
 * lock as well; the choice stores both its yes-or-no answer and the computed folder, so later
 * questions to it touch neither disk nor environment. ProvideDataFiles keeps no state and works on
 * the two folders its caller passes.
 */
#include "app/SettingsFolder.h"

#include "platform/FileIO.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace zelvo {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kSettingsFileTail = u"/Zelvo.ini";
constexpr std::u16string_view kAppDataLeaf = u"/Zelvo";

// The size test spares the root: "/opt/zelvo//" becomes "/opt/zelvo", while "/" stays "/".
std::u16string WithoutTrailingSlash(std::u16string folder)
{
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

fs::path NativePath(std::u16string_view name)
{
    return fs::path(FileNameToNative(name));
}

} // namespace

std::optional<std::string> ProcessEnvironment(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

std::u16string ProgramFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the current folder stands in; that call reuses ec, so its failure
    // gives an empty name instead of an exception.
    if (ec)
        return WithoutTrailingSlash(FileNameFromNative(fs::current_path(ec).string()));
    return WithoutTrailingSlash(FileNameFromNative(program.parent_path().string()));
}

std::u16string GetSpecialFolderPath(int csidl, const EnvironmentLookup& environment)
{
    if (csidl != CSIDL_APPDATA)
        return {};
    // The XDG rule: a relative $XDG_CONFIG_HOME is invalid and is ignored.
    if (auto config = environment("XDG_CONFIG_HOME"); config && !config->empty() && config->front() == '/')
        return WithoutTrailingSlash(FileNameFromNative(*config));
    if (auto home = environment("HOME"); home && !home->empty() && home->front() == '/')
        return WithoutTrailingSlash(FileNameFromNative(*home)) + u"/.config";
    return {};
}

SettingsFolderChoice::SettingsFolderChoice(std::u16string programFolder, EnvironmentLookup environment)
    : FProgramFolder(WithoutTrailingSlash(std::move(programFolder))), FEnvironment(std::move(environment))
{
}

bool SettingsFolderChoice::UseAppDataFolder()
{
    // An unset optional means not asked yet, which a plain bool could not tell from a stored
    // False.
    if (!FUseAppData)
        FUseAppData = !FileExists(FProgramFolder + std::u16string(kSettingsFileTail));
    return *FUseAppData;
}

std::u16string SettingsFolderChoice::GetSettingsFolder()
{
    if (!UseAppDataFolder())
        return FProgramFolder;
    // Empty stands for not computed yet; the appended leaf keeps the stored result from being
    // empty.
    if (FAppDataFolder.empty())
        FAppDataFolder = GetSpecialFolderPath(CSIDL_APPDATA, FEnvironment) + std::u16string(kAppDataLeaf);
    return FAppDataFolder;
}

namespace {

// The process's choice. Its first question comes from the start of the program, before
// any window; the lock keeps a question from a background thread safe all the same.
SettingsFolderChoice& ProcessChoice(std::unique_lock<std::mutex>& lock)
{
    static std::mutex mutex;
    static SettingsFolderChoice choice(ProgramFolder(), ProcessEnvironment);
    // The lock leaves through the parameter so that it also covers the caller's use of the
    // returned reference: the first questions fill the choice's fields, and two threads must not
    // do that at once.
    lock = std::unique_lock(mutex);
    return choice;
}

} // namespace

bool UseAppDataFolder()
{
    std::unique_lock<std::mutex> lock;
    return ProcessChoice(lock).UseAppDataFolder();
}

std::u16string GetSettingsFolder()
{
    std::unique_lock<std::mutex> lock;
    return ProcessChoice(lock).GetSettingsFolder();
}

std::u16string GetDataFolder()
{
    return GetSettingsFolder();
}

std::u16string ProgramDataFolder()
{
    const std::u16string program = ProgramFolder();
    for (std::u16string_view tail : {u"/data", u"/../share/zelvo/data"}) {
        const std::u16string candidate = program + std::u16string(tail);
        // Resolves the ".." of the second candidate: a program in "/usr/bin" gets
        // "/usr/share/zelvo/data".
        if (DirectoryExists(candidate))
            return FileNameFromNative(fs::weakly_canonical(NativePath(candidate)).string());
    }
    return {};
}

bool ProvideDataFiles(std::u16string_view settingsFolder, std::u16string_view programData, std::string* error)
{
    auto fail = [&](const fs::path& what, const std::error_code& ec) {
        if (error)
            *error = "cannot create \"" + what.string() + "\": " + ec.message();
        return false;
    };
    const fs::path target = NativePath(settingsFolder);
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        return fail(target, ec);
    if (programData.empty())
        return true;
    const fs::path source = NativePath(programData);
    // Two names for the same folder leave nothing to copy. An error here counts as different
    // folders, and the walk below sets ec afresh.
    if (fs::equivalent(source, target, ec))
        return true;
    // The walk gives a folder before its contents, so a file's parent exists by the time the file
    // is copied. An error ends the loop just as the last entry does; the check of ec after it
    // tells the two apart.
    for (auto it = fs::recursive_directory_iterator(source, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), source, ec);
        if (ec)
            break;
        const fs::path destination = target / relative;
        if (it->is_directory(ec)) {
            fs::create_directories(destination, ec);
            if (ec)
                return fail(destination, ec);
        } else if (!fs::exists(destination, ec)) {
            fs::copy_file(it->path(), destination, ec);
            if (ec)
                return fail(destination, ec);
        }
    }
    if (ec)
        return fail(source, ec);
    return true;
}

} // namespace zelvo
