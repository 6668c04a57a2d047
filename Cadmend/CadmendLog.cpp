#include "Cadmend/CadmendLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <syslog.h>

void CadmendLog::open()
{
    ::openlog("Cadmend", LOG_PERROR, LOG_USER);
}

void CadmendLog::write(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    ::vsyslog(LOG_NOTICE, format, arguments);
    va_end(arguments);
}

void CadmendLog::fail(int status, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    ::vsyslog(LOG_ERR, format, arguments);
    va_end(arguments);
    // What the record walk printed must not be lost with the process.
    std::fflush(stdout);
    std::exit(status);
}
