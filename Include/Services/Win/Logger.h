#pragma once

// The module's two process-wide loggers. UILog() is the diagnostic log that every
// part of the module writes to: one line per notable event or failure, beginning
// with "Class::operation:". ServiceLog() receives the failure reports of the
// service classes; its output is switched off, so those reports are dropped.
//
//     UILog()->Print("CScanMngr::getImage: can't get image because src is null!");

// Interface of both loggers.
class AbstractLogger
{
public:
    // One printf-style line: the prefix Debug.ini asks for, the text and "\r\n".
    // Lines are cut at 1023 characters.
    virtual void Print(const char* format, ...) __attribute__((format(gnu_printf, 2, 3))) = 0;
    // printf-style text without prefix or added line end; every "\n" becomes "\r\n".
    virtual void PrintRaw(const char* format, ...) __attribute__((format(gnu_printf, 2, 3))) = 0;
    virtual ~AbstractLogger() = default;
};

// The "UI" logger, configured by Debug.ini; created on first call, lives to process exit.
AbstractLogger* UILog();
// The "ODS" logger of the service classes' failure reports; it writes nothing.
AbstractLogger* ServiceLog();
