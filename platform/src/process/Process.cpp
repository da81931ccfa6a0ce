// CreateProcessW over posix_spawn with an argument vector: the command line is
// split by the Windows C runtime's rules and no shell ever sees it.
#include <windows.h>

#include <platform/Utf8.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr uint32_t kProcessMagic = 0x50524f43;  // "PROC"
constexpr uint32_t kThreadMagic = 0x54485244;   // "THRD"

struct ProcessHandle {
    uint32_t magic = kProcessMagic;
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
};

struct ThreadHandle {
    uint32_t magic = kThreadMagic;
};

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// The program name: up to the next quote when it starts with one, else up
// to the first blank; backslashes are plain characters here.
const wchar_t* SplitProgramName(const wchar_t* p, std::vector<std::wstring>& arguments)
{
    std::wstring name;
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) name += *p;
        if (*p == L'"') ++p;
    } else {
        for (; *p && !IsBlank(*p); ++p) name += *p;
    }
    arguments.push_back(name);
    return p;
}

// One argument by the C runtime's rules; p points at its first character.
const wchar_t* SplitArgument(const wchar_t* p, std::wstring& argument)
{
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
        size_t backslashes = 0;
        while (*p == L'\\') {
            ++backslashes;
            ++p;
        }
        if (*p == L'"') {
            argument.append(backslashes / 2, L'\\');
            if (backslashes % 2) {
                argument += L'"';
            } else if (quoted && p[1] == L'"') {
                argument += L'"';  // "" inside quotes is a literal quote
                ++p;
            } else {
                quoted = !quoted;
            }
            ++p;
        } else {
            argument.append(backslashes, L'\\');
            if (*p && (quoted || !IsBlank(*p))) argument += *p++;
        }
    }
    return p;
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> arguments;
    const wchar_t* p = SplitProgramName(commandLine, arguments);
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        std::wstring argument;
        p = SplitArgument(p, argument);
        arguments.push_back(argument);
    }
    return arguments;
}

DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

// Spawns the program with the arguments; 0 or an errno value.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, BOOL inheritHandles,
          LPCWSTR currentDirectory, pid_t* pid)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    int result = 0;
    if (!inheritHandles) result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string directory = currentDirectory ? platform::WideToUtf8(currentDirectory) : std::string();
    if (result == 0 && currentDirectory) result = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (result == 0) result = posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

ProcessHandle* AsProcess(HANDLE handle)
{
    ProcessHandle* process = static_cast<ProcessHandle*>(handle);
    return process && process->magic == kProcessMagic ? process : nullptr;
}

bool Reap(ProcessHandle* process, bool wait)
{
    if (process->reaped) return true;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(process->pid, &status, wait ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result != process->pid) return false;
    process->reaped = true;
    process->status = status;
    return true;
}

DWORD ExitCodeOfStatus(int status)
{
    if (WIFEXITED(status)) return DWORD(int32_t(int8_t(uint8_t(WEXITSTATUS(status)))));
    if (WIFSIGNALED(status)) return 0xC0000000u | DWORD(WTERMSIG(status));
    return DWORD(-1);
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation)
{
    if ((!applicationName && !commandLine) || !startupInfo || !processInformation || creationFlags != 0 ||
        environment) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::wstring> wideArguments = SplitCommandLine(commandLine ? commandLine : applicationName);
    std::wstring program = applicationName ? std::wstring(applicationName) : wideArguments.front();
    if (program.find(L'/') == std::wstring::npos) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // no search along PATH
        return FALSE;
    }
    std::vector<std::string> arguments;
    for (const std::wstring& argument : wideArguments) arguments.push_back(platform::WideToUtf8(argument));
    ProcessHandle* process = new (std::nothrow) ProcessHandle;
    ThreadHandle* thread = new (std::nothrow) ThreadHandle;
    int error = (process && thread) ? Spawn(platform::WideToUtf8(program), arguments, inheritHandles,
                                            currentDirectory, &process->pid)
                                    : ENOMEM;
    if (error != 0) {
        delete process;
        delete thread;
        SetLastError(ErrorOfErrno(error));
        return FALSE;
    }
    processInformation->hProcess = process;
    processInformation->hThread = thread;
    processInformation->dwProcessId = DWORD(process->pid);
    processInformation->dwThreadId = DWORD(process->pid);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (handle && static_cast<ThreadHandle*>(handle)->magic == kThreadMagic) return WAIT_OBJECT_0;
    ProcessHandle* process = AsProcess(handle);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (milliseconds == INFINITE) return Reap(process, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    for (DWORD waited = 0;; waited += 10) {
        if (Reap(process, false)) return WAIT_OBJECT_0;
        if (waited >= milliseconds) return WAIT_TIMEOUT;
        usleep(10000);
    }
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    ProcessHandle* process = AsProcess(handle);
    if (!process || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = Reap(process, false) ? ExitCodeOfStatus(process->status) : DWORD(STILL_ACTIVE);
    return TRUE;
}

static BOOL SignalProcess(HANDLE handle, int signalNumber)
{
    ProcessHandle* process = AsProcess(handle);
    if (!process || process->reaped) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return kill(process->pid, signalNumber) == 0 ? TRUE : FALSE;
}

BOOL TerminateProcess(HANDLE handle, UINT)
{
    return SignalProcess(handle, SIGKILL);
}

BOOL platform::RequestProcessExit(HANDLE handle)
{
    return SignalProcess(handle, SIGTERM);
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle && static_cast<ThreadHandle*>(handle)->magic == kThreadMagic) {
        static_cast<ThreadHandle*>(handle)->magic = 0;
        delete static_cast<ThreadHandle*>(handle);
        return TRUE;
    }
    ProcessHandle* process = AsProcess(handle);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Reap(process, false);  // a running program is left to finish on its own
    process->magic = 0;
    delete process;
    return TRUE;
}
