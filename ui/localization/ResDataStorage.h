#pragma once

#include "CString.h"

// The in-memory side of one open language data file (LUMBRA.DAT or LUMBRA.VER): a storage
// that reads and writes texts by section and key, and the loaders that own one.

// Longest path a storage keeps; a longer path is refused rather than cut, since a cut path
// names another file.
constexpr int kResDataPathLimit = 259;

// A value of the language data holds at most this many characters; longer ones are cut.
constexpr int kResDataValueLimit = 510;

class CResDataStorage
{
public:
    // `path` longer than kResDataPathLimit leaves the storage without a file: it reads
    // nothing and writes nothing.
    explicit CResDataStorage(const char* path);
    virtual ~CResDataStorage() = default;
    CResDataStorage(const CResDataStorage&) = delete;
    CResDataStorage& operator=(const CResDataStorage&) = delete;

    // Hooks around a run of lookups in one section; the INI storage needs neither.
    virtual bool BeginSection(const char* section);
    virtual bool EndSection();
    // The text of `key` in `section`; empty when missing or empty.
    virtual CString GetString(const char* section, const char* key) = 0;
    virtual bool WriteString(const char* section, const char* key, const char* value) = 0;
    // True when the key holds at least one character.
    virtual bool KeyExists(const char* section, const char* key) = 0;

    const char* GetPath() const { return m_path; }

protected:
    char m_path[kResDataPathLimit + 1];
};

// A storage on an INI file, through the profile functions. A null section, key or value
// is refused: the profile functions would list sections or keys for it, or delete them.
// An empty section or key is refused too; it names no text.
class CIniDataStorage : public CResDataStorage
{
public:
    explicit CIniDataStorage(const char* path) : CResDataStorage(path) {}

    // At most kResDataValueLimit characters; the two characters backslash and n become CR LF.
    CString GetString(const char* section, const char* key) override;
    bool WriteString(const char* section, const char* key, const char* value) override;
    bool KeyExists(const char* section, const char* key) override;

private:
    // The text as GetPrivateProfileStringA copies it into `size` bytes, from the current
    // lookup batch's sections when it holds them; its length.
    int ReadProfileText(const char* section, const char* key, char* buffer, unsigned size);

    CString m_buffer;
};

// Makes and ends the storages of the loaders.
class StorageFactory
{
public:
    // A new storage on `path` (a file that does not exist reads empty), or null when out of memory.
    static CResDataStorage* CreateStorage(const char* path);
    static void DestroyStorage(CResDataStorage* storage);
};

// Owns one storage; every operation is answered empty or false while none is open.
class CResDataLoader
{
public:
    CResDataLoader() = default;
    virtual ~CResDataLoader();
    CResDataLoader(const CResDataLoader&) = delete;
    CResDataLoader& operator=(const CResDataLoader&) = delete;

    // Closes, then opens a storage on `path`; true when one was made.
    virtual bool Open(const char* path);
    virtual void Close();
    virtual CString GetString(const char* section, const char* key);
    virtual bool WriteString(const char* section, const char* key, const char* value);
    virtual bool KeyExists(const char* section, const char* key);
    virtual bool BeginSection(const char* section);
    virtual bool EndSection();

    bool IsOpen() const { return m_storage != nullptr; }

protected:
    CResDataStorage* m_storage = nullptr;
};

// The variables of one section of LUMBRA.VER ("Version", or "Version." and a language code).
class CResVariableMapper : public CResDataLoader
{
public:
    CResVariableMapper() { m_section[0] = '\0'; }
    ~CResVariableMapper() override;

    // Binds the section (at most 255 characters) and opens the file; false when no
    // storage could be made.
    bool Load(const char* path, const char* section);
    // The text of variable `name` in the bound section; empty when absent.
    CString Lookup(const char* name);
    // Ends the section, then closes the storage.
    void Close() override;

    const char* GetSection() const { return m_section; }

private:
    char m_section[256];
};

// The text store on LUMBRA.DAT, which also takes the keys that the module finds missing.
class CStringDataMngr : public CResDataLoader
{
public:
    ~CStringDataMngr() override = default;

    // Writes key=value only when the key is missing or empty; true when written.
    bool AddIfMissing(const char* section, const char* key, const char* value);
};
