/*
 * Gives the service tests throwaway folders, captured debugger output, recorded log text and a DLL
 * loaded from a place they own. DebugOutputCapture publishes itself through g_capture because its
 * exception handler is a static function with no context argument, so captures must not overlap.
 * ScratchModule needs a ScratchFolder that outlives it, since Windows will not delete a DLL that
 * is still loaded.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace services_test
{
namespace
{
// Works depth first, because RemoveDirectoryA removes only empty folders. Failures are ignored, so
// calling it for a path that does not exist is harmless.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::string name = found.cFileName;
            // Following these two entries would recurse into the same folder again or into its
            // parent.
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &found));
        // An open search handle keeps the folder in use, so it is closed before the folder is
        // removed.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

DebugOutputCapture* g_capture = nullptr;

std::string FormatV(const char* format, va_list args)
{
    // Text beyond 4095 characters is cut; vsnprintf still terminates it.
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    return text;
}
} // namespace

ScratchFolder::ScratchFolder()
{
    static int counter = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof(temp), temp);
    // Process id and counter keep names apart between parallel runs and within one run: process
    // 1234 gets "lumbra-services-1234-1", then "-2".
    m_path = std::string(temp) + "lumbra-services-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++counter);
    // Process ids are reused, so an earlier run may have left a folder of this name.
    RemoveTree(m_path);
    CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(m_path); }

void ScratchFolder::Write(const std::string& name, const std::string& content) const
{
    WriteFileBytes(File(name), content);
}

std::string ReadFileBytes(const std::string& path)
{
    // Binary mode keeps line ends as stored. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text before it looks for a
// debugger; a vectored handler sees it first and lets it go on.
DebugOutputCapture::DebugOutputCapture() : m_thread(GetCurrentThreadId())
{
    // Set before the handler is registered and cleared after it is removed, so the handler finds
    // its target while it is installed.
    g_capture = this;
    m_handler = AddVectoredExceptionHandler(1, Handler);
}

DebugOutputCapture::~DebugOutputCapture()
{
    RemoveVectoredExceptionHandler(m_handler);
    g_capture = nullptr;
}

LONG CALLBACK DebugOutputCapture::Handler(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // The handler is called for exceptions on every thread of the process; the thread check keeps
    // other threads' output out of m_texts.
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2 && g_capture != nullptr &&
        GetCurrentThreadId() == g_capture->m_thread)
    {
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
        // The reported length counts the terminator: "abc" arrives as 4 and is stored as 3
        // characters.
        if (text != nullptr && length > 0)
            g_capture->m_texts.emplace_back(text, length - 1);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void RecordingLogger::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    lines.push_back(FormatV(format, args));
    va_end(args);
}

// Stores the same way as Print, so the entries do not show which of the two was called.
void RecordingLogger::PrintRaw(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    lines.push_back(FormatV(format, args));
    va_end(args);
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

ScratchModule::ScratchModule(const ScratchFolder& folder, const char* fileName) : m_path(folder.File(fileName))
{
    // The source DLL must lie beside the test program.
    const std::string source = ProgramFolder() + "\\services_scratch_module.dll";
    if (!CopyFileA(source.c_str(), m_path.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy " << source << " to " << m_path;
    m_module = LoadLibraryA(m_path.c_str());
    if (m_module == nullptr)
        ADD_FAILURE() << "cannot load " << m_path;
}

ScratchModule::~ScratchModule()
{
    if (m_module != nullptr)
        FreeLibrary(m_module);
}
} // namespace services_test
