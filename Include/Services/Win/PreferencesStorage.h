#pragma once

#include <cstdint>

// Receives the section names of an INI file in file order; false stops the walk.
class ISectionNameEnumerator
{
public:
    virtual bool operator()(const char* section_name, uint32_t length) = 0;
};

// Reads one INI file through the profile functions. Every read fails (false) when
// the file path is missing or a section or key name is null; GetLastError() of the
// last operation is kept in LastError().
class PreferencesStorage
{
public:
    // Copies `path`; without a path every read fails.
    explicit PreferencesStorage(const char* path);
    virtual ~PreferencesStorage();
    PreferencesStorage(const PreferencesStorage&) = delete;
    PreferencesStorage& operator=(const PreferencesStorage&) = delete;

    bool IsValid() const;
    uint32_t LastError() const { return m_last_error; }
    const char* Path() const { return m_path; }

    // The value of `key`, cut at its first ";" (an inline comment). False when the
    // key is missing, whatever the buffer's size; the buffer then holds a marker text
    // (or its beginning) that callers must ignore.
    bool GetString(const char* section, const char* key, char* buffer, uint32_t size) const;
    // False when the key is missing; `value` is then unchanged.
    bool GetInt(const char* section, const char* key, int* value) const;
    // A section counts as present when it holds at least one line.
    bool HasSection(const char* section) const;
    // Hands every section name to `enumerator`; false only when the list cannot be read.
    bool EnumerateSectionNames(ISectionNameEnumerator& enumerator) const;

private:
    bool ParametersOK(const char* section, const char* key) const;

    mutable uint32_t m_last_error = 0;
    char* m_path = nullptr;
};

// Reads the integer `key` of `section` in the INI file `path`. False when the key
// is missing; a key that really holds the probe value 6844 is still read as 6844.
bool ReadProfileInt(const char* path, const char* section, const char* key, int* value);
