#pragma once
// The spelling library, bound at run time, and the checker that a main window owns: one
// dictionary at a time, its user words kept in a ".user" file beside it. Every call into the
// library and every read of the checker's state holds the checker's lock, since the editors'
// background threads check words while the user-interface thread asks for suggestions, adds
// words and changes the dictionary.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The library's C functions, looked up by name; all must be there for the library to count.
struct HunspellFunctions {
    void* (*create)(const char* affPath, const char* dicPath) = nullptr;
    void (*destroy)(void* handle) = nullptr;
    int (*spell)(void* handle, const char* word) = nullptr;
    int (*suggest)(void* handle, char*** list, const char* word) = nullptr;
    int (*analyze)(void* handle, char*** list, const char* word) = nullptr;
    int (*stem)(void* handle, char*** list, const char* word) = nullptr;
    int (*generate)(void* handle, char*** list, const char* word, const char* model) = nullptr;
    int (*add)(void* handle, const char* word) = nullptr;
    int (*addWithAffix)(void* handle, const char* word, const char* model) = nullptr;
    void (*freeList)(void* handle, char*** list, int count) = nullptr;
    char* (*dicEncoding)(void* handle) = nullptr;
};

// Binds the library once per process (main calls it before any thread starts); a failed
// bind is tried again on the next call. Null when the library or one of its functions is
// missing; then *error says which.
const HunspellFunctions* LoadHunspellLibrary(std::string* error = nullptr);
// Tests put a stand-in library in place, or none (null) as if it were not installed;
// ResetHunspellLibraryForTesting goes back to the real one.
void SetHunspellLibraryForTesting(const HunspellFunctions* functions);
void ResetHunspellLibraryForTesting();

} // namespace zelvo

class TNHunspell {
public:
    TNHunspell();
    ~TNHunspell();
    TNHunspell(const TNHunspell&) = delete;
    TNHunspell& operator=(const TNHunspell&) = delete;

    // Loads DictionaryName + ".aff", ".dic" and the user words of UserFile (DictionaryName +
    // ".user" when empty; a system dictionary's folder is not the user's to write). Throws
    // std::runtime_error with the reason (the library, a missing or unreadable file, the
    // library refusing the files); the checker is then without a dictionary.
    void LoadDictionary(const std::u16string& DictionaryName, const std::u16string& UserFile = {});
    void Unload();
    // True when the word is correct; also without a dictionary.
    bool Spell(std::u16string_view Word);
    // The library's suggestions in its order; remembers Word as the current word.
    void Suggest(std::u16string_view Word, std::vector<std::u16string>& AWordList);
    // Adds the word for this session and to the ".user" file (rewritten as UTF-8 with a
    // byte-order mark); the library's answer. Throws when the file cannot be written.
    bool Add(const std::u16string& Word);
    // One hold of the lock from the dictionary test to the last call: a dictionary change
    // cannot fall between. True when misspelled; with AList, its suggestions (which makes
    // the word the current word).
    bool CheckWord(std::u16string_view Word, std::vector<std::u16string>* AList);

    bool Loaded() const;
    std::u16string CurrentWord() const;
    std::u16string DisplayName() const;
    std::vector<std::u16string> UserWords() const;

private:
    void UnloadLocked();
    bool SpellLocked(std::u16string_view Word);
    void SuggestLocked(std::u16string_view Word, std::vector<std::u16string>& AWordList);
    // The word in the dictionary's encoding; false when the encoding cannot hold it.
    bool Encode(std::u16string_view Word, std::string& out) const;

    mutable std::mutex FLock;
    const zelvo::HunspellFunctions* FLibrary = nullptr;
    void* FHunspellHandle = nullptr;
    int FCodePage = 0;
    bool FLoaded = false;
    std::u16string FDisplayName;
    std::u16string FCurrentWord;
    std::vector<std::u16string> FUserDictionary;
    std::u16string FUserDictionaryFile;
};
