#pragma once

// A burst of text lookups (the main window coming up asks for some five hundred texts) costs
// a file open for each when it goes to the profile functions one by one. Inside a lookup
// batch the language data storages read each section once and answer every key of it from
// memory; outside any batch every lookup reads the file, so a file rewritten between two
// batches is seen at once. User-interface thread only.
class CTextLookupBatch
{
public:
    CTextLookupBatch();
    // The outermost batch drops every section read while it lived.
    ~CTextLookupBatch();
    CTextLookupBatch(const CTextLookupBatch&) = delete;
    CTextLookupBatch& operator=(const CTextLookupBatch&) = delete;

    static bool IsActive();
};

// The sections read during the current batch, each key answered as GetPrivateProfileStringA
// answers it: the first of equal keys (case-insensitive) in the first section of the name,
// enclosing quotes stripped, the value cut to the buffer.
class CIniSectionCache
{
public:
    // Copies the text of `key` in `section` of the file at `path` into `buffer` (`size`
    // bytes, at least 2) as GetPrivateProfileStringA with an empty default would, and returns
    // its length; -1 when the answer must come from the file: no batch, a name with blanks
    // at its ends or a comment's, a key with other than ASCII characters or a section
    // holding one, a section too large to hold, a text that the cut would split inside a
    // character.
    static int GetString(const char* path, const char* section, const char* key, char* buffer, unsigned size);

    // After a write into any file: the section of that name is read again at its next lookup.
    static void ForgetSection(const char* section);

    // Drops every section read.
    static void Clear();
};
