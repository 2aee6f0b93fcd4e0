#pragma once
// The one folder that holds the settings file and every data folder (Data/, Syntax/,
// Styles/, Language/, Spell/, temp/, ...). Portable use keeps it beside the program: when
// "Zelvo.ini" lies in the program's folder, that folder is it; otherwise it is
// $XDG_CONFIG_HOME/Zelvo (~/.config/Zelvo). The choice is made once per process, so a
// "Zelvo.ini" that appears later does not move the settings away from a running program.
// Folders are given without a trailing "/"; callers append tails that start with one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// The environment as the choice reads it; a stand-in in tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

// The folder of the running program file, without a trailing "/".
std::u16string ProgramFolder();

// The rule over a given program folder and environment, decided at the first question
// and kept from then on.
class SettingsFolderChoice {
public:
    SettingsFolderChoice(std::u16string programFolder, EnvironmentLookup environment);

    // True when no "Zelvo.ini" lies in the program's folder.
    bool UseAppDataFolder();
    std::u16string GetSettingsFolder();

private:
    std::u16string FProgramFolder;
    EnvironmentLookup FEnvironment;
    std::optional<bool> FUseAppData;
    std::u16string FAppDataFolder; // computed at the first question in application-data mode
};

// The shell's special folder by number; 26 is the user's roaming application data, which
// here is $XDG_CONFIG_HOME (an absolute path), else ~/.config. Empty for numbers we have
// no folder for, or without a home.
constexpr int CSIDL_APPDATA = 26;
std::u16string GetSpecialFolderPath(int csidl, const EnvironmentLookup& environment = ProcessEnvironment);

// The process's choice, over the running program's folder and the process environment.
bool UseAppDataFolder();
std::u16string GetSettingsFolder();
// Every path of the program is built on this; it is the settings folder.
std::u16string GetDataFolder();

// The program's own data files (the tree that a settings folder holds: Language/, ...):
// "data" beside the program, else "../share/zelvo/data" from it. Empty when neither exists.
std::u16string ProgramDataFolder();

// Gives the settings folder the program's data files it lacks, creating it when it is new.
// Files already there are the user's and are never overwritten. False with *error naming
// the file or folder that could not be made; what was copied before the failure stays.
bool ProvideDataFiles(std::u16string_view settingsFolder, std::u16string_view programData,
                      std::string* error = nullptr);

} // namespace zelvo
