/*
 * Binds the Hunspell C functions at run time and wraps one dictionary handle in a checker.
 * LoadDictionary takes the bound function table, checks the files, creates the handle, settles the
 * code page and then feeds in the user words; words pass through Encode on their way to the
 * library, and suggestions are converted back with the same code page. The public methods take
 * FLock and leave the work to the helpers named Locked, which expect it held. The function table
 * is shared by the process under a lock of its own.
 */
#include "syntax/NHunspell.h"

#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/TextCodec.h"

#include <dlfcn.h>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

constexpr const char* kLibraryName = "libhunspell-1.7.so.0";

// Guards the four variables below.
std::mutex gLibraryLock;
HunspellFunctions gLibrary;
const HunspellFunctions* gBound = nullptr;
const HunspellFunctions* gTesting = nullptr;
// Separate from gTesting because a null table is itself a setting: it stands for a library that is
// not installed.
bool gTestingSet = false;

// Keeps only the first missing name: a later failure finds error already filled and leaves it
// alone.
template <typename F> bool Bind(void* library, const char* name, F& slot, std::string& error)
{
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && error.empty())
        error = std::string(kLibraryName) + ": the function " + name + " is missing";
    return slot != nullptr;
}

} // namespace

const HunspellFunctions* LoadHunspellLibrary(std::string* error)
{
    const std::lock_guard<std::mutex> lock(gLibraryLock);
    if (gTestingSet) {
        if (!gTesting && error)
            *error = std::string(kLibraryName) + " is not installed";
        return gTesting;
    }
    if (gBound)
        return gBound;
    // RTLD_NOW resolves the library's own symbols here, so an unresolved one fails this call and
    // not a later spelling check.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : std::string(kLibraryName) + " cannot be loaded";
        }
        return nullptr;
    }
    HunspellFunctions f;
    std::string missing;
    bool ok = Bind(library, "Hunspell_create", f.create, missing);
    // Bind stands left of && so that it runs even after an earlier failure; the other way round,
    // the remaining slots would be skipped.
    ok = Bind(library, "Hunspell_destroy", f.destroy, missing) && ok;
    ok = Bind(library, "Hunspell_spell", f.spell, missing) && ok;
    ok = Bind(library, "Hunspell_suggest", f.suggest, missing) && ok;
    ok = Bind(library, "Hunspell_analyze", f.analyze, missing) && ok;
    ok = Bind(library, "Hunspell_stem", f.stem, missing) && ok;
    ok = Bind(library, "Hunspell_generate", f.generate, missing) && ok;
    ok = Bind(library, "Hunspell_add", f.add, missing) && ok;
    ok = Bind(library, "Hunspell_add_with_affix", f.addWithAffix, missing) && ok;
    ok = Bind(library, "Hunspell_free_list", f.freeList, missing) && ok;
    ok = Bind(library, "Hunspell_get_dic_encoding", f.dicEncoding, missing) && ok;
    if (!ok) {
        // The pointers in f die with the library, which is why they reach gLibrary only after this
        // test has passed.
        dlclose(library);
        if (error)
            *error = missing;
        return nullptr;
    }
    // Kept for the life of the process: checkers of windows still open at exit may use it.
    gLibrary = f;
    gBound = &gLibrary;
    return gBound;
}

void SetHunspellLibraryForTesting(const HunspellFunctions* functions)
{
    const std::lock_guard<std::mutex> lock(gLibraryLock);
    gTesting = functions;
    gTestingSet = true;
}

// Leaves gBound as it was, so a library bound earlier is returned again without another dlopen.
void ResetHunspellLibraryForTesting()
{
    const std::lock_guard<std::mutex> lock(gLibraryLock);
    gTesting = nullptr;
    gTestingSet = false;
}

} // namespace zelvo

namespace {

// The library reads files only, and a file it cannot open gives an empty dictionary without
// a word of complaint: each file is checked first.
void RequireReadableFile(const std::u16string& name)
{
    const std::string native = zelvo::FileNameToNative(name);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes while a directory does not.
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error("The file \"" + native + "\" does not exist.");
    if (access(native.c_str(), R_OK) != 0)
        throw std::runtime_error("The file \"" + native + "\" cannot be read.");
}

std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // Runs one step past the end so that a last line without a line break is still stored. Empty
    // lines are dropped, which also deals with CR LF: in "a\r\nb" the CR stores "a", the LF finds
    // i equal to start and stores nothing, and the end stores "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i > start)
            lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

} // namespace

TNHunspell::TNHunspell()
{
    // A failure is not reported here; LoadDictionary binds again and throws with the reason.
    FLibrary = zelvo::LoadHunspellLibrary();
}

TNHunspell::~TNHunspell()
{
    const std::lock_guard<std::mutex> lock(FLock);
    UnloadLocked();
}

void TNHunspell::Unload()
{
    const std::lock_guard<std::mutex> lock(FLock);
    UnloadLocked();
}

// The caller holds FLock. Clearing the handle makes a second call harmless. The display name, user
// words and current word stay as they were.
void TNHunspell::UnloadLocked()
{
    if (FLibrary && FHunspellHandle)
        FLibrary->destroy(FHunspellHandle);
    FHunspellHandle = nullptr;
    FLoaded = false;
}

void TNHunspell::LoadDictionary(const std::u16string& DictionaryName, const std::u16string& UserFile)
{
    const std::lock_guard<std::mutex> lock(FLock);
    // Must come before FLibrary is replaced below, so that the old handle is destroyed through the
    // table that created it.
    UnloadLocked();
    FDisplayName = DictionaryName;
    FUserDictionaryFile = UserFile.empty() ? DictionaryName + u".user" : UserFile;
    FUserDictionary.clear();
    FCurrentWord.clear();
    std::string why;
    // Takes the library lock while FLock is held; the loader never takes a checker's lock, so the
    // two cannot deadlock.
    FLibrary = zelvo::LoadHunspellLibrary(&why);
    if (!FLibrary)
        throw std::runtime_error(why);
    const std::u16string aff = DictionaryName + u".aff", dic = DictionaryName + u".dic";
    RequireReadableFile(dic);
    RequireReadableFile(aff);
    if (zelvo::FileExists(FUserDictionaryFile)) {
        // Files without a byte-order mark are in the system's ANSI code page.
        if (auto bytes = zelvo::ReadFileBytes(FUserDictionaryFile))
            FUserDictionary = SplitLines(zelvo::DecodeText(*bytes, zelvo::TextEncoding::Ansi).text);
    }
    FHunspellHandle =
        FLibrary->create(zelvo::FileNameToNative(aff).c_str(), zelvo::FileNameToNative(dic).c_str());
    if (!FHunspellHandle)
        throw std::runtime_error("The dictionary \"" + zelvo::FileNameToNative(DictionaryName) +
                                 "\" was refused by the spelling library.");
    const char* encoding = FLibrary->dicEncoding(FHunspellHandle);
    // Has to be settled before the user words are added, since Encode converts with it. A missing
    // or unknown charset name falls back to UTF-8.
    FCodePage = encoding ? zelvo::CodePageFromCharsetName(encoding) : 0;
    if (FCodePage == 0)
        FCodePage = zelvo::kCodePageUtf8;
    FLoaded = true;
    std::string word;
    // A word the encoding cannot hold is not given to the library but stays in FUserDictionary, so
    // the next Add writes it back to the file.
    for (const std::u16string& w : FUserDictionary)
        if (Encode(w, word))
            FLibrary->add(FHunspellHandle, word.c_str());
}

bool TNHunspell::Encode(std::u16string_view Word, std::string& out) const
{
    out.clear();
    if (Word.empty())
        return false;
    bool lossless = true;
    zelvo::WideToMultiByte(FCodePage, Word.data(), Word.size(), out, &lossless);
    // The library reads C strings: with a NUL inside, "ab\0cd" would be checked as "ab", so such a
    // word is refused.
    return lossless && !out.empty() && out.find('\0') == std::string::npos;
}

bool TNHunspell::SpellLocked(std::u16string_view Word)
{
    if (!FHunspellHandle)
        return true;
    std::string word;
    // A word the dictionary's encoding cannot hold is not one of its words.
    return Encode(Word, word) && FLibrary->spell(FHunspellHandle, word.c_str()) != 0;
}

void TNHunspell::SuggestLocked(std::u16string_view Word, std::vector<std::u16string>& AWordList)
{
    // Set before the early return, so the word is remembered even when there is no dictionary.
    FCurrentWord = std::u16string(Word);
    std::string word;
    if (!FHunspellHandle || !Encode(Word, word))
        return;
    char** list = nullptr;
    const int n = FLibrary->suggest(FHunspellHandle, &list, word.c_str());
    for (int i = 0; list && i < n; ++i) {
        if (!list[i])
            continue;
        std::u16string s;
        zelvo::MultiByteToWide(FCodePage, list[i], std::char_traits<char>::length(list[i]), s);
        // Appends: what the caller's list already holds stays in front.
        AWordList.push_back(std::move(s));
    }
    // The array belongs to the library and goes back through its own function, after the texts
    // have been copied out.
    if (list)
        FLibrary->freeList(FHunspellHandle, &list, n);
}

bool TNHunspell::Spell(std::u16string_view Word)
{
    const std::lock_guard<std::mutex> lock(FLock);
    return SpellLocked(Word);
}

void TNHunspell::Suggest(std::u16string_view Word, std::vector<std::u16string>& AWordList)
{
    const std::lock_guard<std::mutex> lock(FLock);
    SuggestLocked(Word, AWordList);
}

bool TNHunspell::CheckWord(std::u16string_view Word, std::vector<std::u16string>* AList)
{
    const std::lock_guard<std::mutex> lock(FLock);
    // Calls SpellLocked and not Spell: FLock is not recursive, and taking it twice on one thread
    // would hang. An empty word counts as not misspelled.
    if (Word.empty() || !FLoaded || SpellLocked(Word))
        return false;
    if (AList) {
        // Collected in a local list so that the caller's is replaced, unlike in Suggest.
        std::vector<std::u16string> suggestions;
        SuggestLocked(Word, suggestions);
        *AList = std::move(suggestions);
    }
    return true;
}

bool TNHunspell::Add(const std::u16string& Word)
{
    const std::lock_guard<std::mutex> lock(FLock);
    if (!FHunspellHandle)
        return false;
    std::string word;
    // The library answers 0 on success.
    const bool added = Encode(Word, word) && FLibrary->add(FHunspellHandle, word.c_str()) == 0;
    // Kept even if the library did not take the word, and without a check for duplicates: adding a
    // word twice writes it twice. It also stays in the list when the write below throws.
    FUserDictionary.push_back(Word);
    // UTF-8 with a byte-order mark holds every word, whatever the file was read as.
    std::u16string text;
    for (const std::u16string& w : FUserDictionary)
        text += w + u"\n";
    std::string error;
    // Creates the folder part, "/home/u" for "/home/u/en.user". A bare file name has no folder,
    // and a slash at position 0 means the root, which needs no creating.
    if (const auto slash = FUserDictionaryFile.rfind(u'/'); slash != std::u16string::npos && slash > 0)
        zelvo::MakeDirectories(FUserDictionaryFile.substr(0, slash));
    if (!zelvo::WriteFileAtomic(FUserDictionaryFile, zelvo::EncodeText(text, zelvo::TextEncoding::Utf8, true),
                                &error))
        throw std::runtime_error(error.empty()
                                     ? "The file \"" + zelvo::FileNameToNative(FUserDictionaryFile) +
                                           "\" cannot be written."
                                     : error);
    return added;
}

bool TNHunspell::Loaded() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FLoaded;
}

std::u16string TNHunspell::CurrentWord() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FCurrentWord;
}

std::u16string TNHunspell::DisplayName() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FDisplayName;
}

// Returns a copy, so the caller can walk the list after the lock is released while another thread
// adds words.
std::vector<std::u16string> TNHunspell::UserWords() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FUserDictionary;
}
