/*
 * Keeps one primary process per identifier. claim() takes a named mutex, the winner creates a
 * hidden message-only window in listen(), and a later process uses forward() to find that window
 * by class and title and send its payload as WM_COPYDATA. start() runs these steps in that order.
 * The window procedure reaches the Window struct through the window's user data, so the struct
 * must outlive the window.
 */
#include "win32_single_instance.h"

#include <windows.h>

namespace tollvane::host::win32 {

InstanceNames instanceNames(std::wstring_view identifier) {
    const std::wstring id(identifier);
    return {id + L"-sim", id + L"-sic", id + L"-siw"};
}

// The primary's receiving window; the pointer to it is the window's user data.
struct SingleInstance::Window {
    HWND handle = nullptr;
    HINSTANCE module = nullptr;
    std::size_t maxPayloadBytes = 0;
    Receiver receive;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE arrives before CreateWindowExW returns. Storing the Window passed as
        // creation data here makes it available to every later message.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (message == WM_COPYDATA) {
            const auto* self = reinterpret_cast<const Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // Another dwData, a payload over the budget, or non-empty data with no pointer is
            // answered FALSE. The sender's forward() reads FALSE as refused.
            if (!self || !data || data->dwData != HAND_OVER_DATA_ID || data->cbData > self->maxPayloadBytes ||
                (data->cbData > 0 && !data->lpData))
                return FALSE;
            if (self->receive)
                self->receive(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

SingleInstance::SingleInstance(std::wstring_view identifier, HandOverBudget budget)
    : m_names(instanceNames(identifier))
    , m_budget(budget) {}

SingleInstance::~SingleInstance() {
    // The window is destroyed before the class is unregistered and the struct is deleted, so the
    // procedure no longer reads freed memory.
    if (m_window) {
        if (m_window->handle)
            DestroyWindow(m_window->handle);
        UnregisterClassW(m_names.windowClass.c_str(), m_window->module);
        delete m_window;
    }
    if (m_mutex)
        CloseHandle(static_cast<HANDLE>(m_mutex));
}

bool SingleInstance::claim() {
    if (m_mutex)
        return true;
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, m_names.mutex.c_str());
    const DWORD error = GetLastError();
    // The name already existed. The handle just opened onto the other process's mutex is closed,
    // so this process does not keep that mutex alive.
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    // Another user's or an elevated process's mutex of the same name cannot be opened.
    if (!mutex && error == ERROR_ACCESS_DENIED)
        return false;
    // Other creation failures store a null handle and still return true, so a later claim() tries
    // again.
    m_mutex = mutex;
    return true;
}

bool SingleInstance::listen(Receiver receive) {
    // A repeated call keeps the first Window and ignores the new receiver.
    if (m_window)
        return m_window->handle != nullptr;
    // Heap-allocated so that its address, passed as creation data, stays fixed while the window
    // lives.
    m_window = new Window;
    m_window->module = GetModuleHandleW(nullptr);
    m_window->maxPayloadBytes = m_budget.maxPayloadBytes;
    m_window->receive = std::move(receive);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Window::procedure;
    windowClass.hInstance = m_window->module;
    windowClass.lpszClassName = m_names.windowClass.c_str();
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // HWND_MESSAGE makes the window message-only. forward() finds it by searching under that same
    // parent.
    m_window->handle = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, m_names.windowClass.c_str(),
                                       m_names.windowTitle.c_str(), WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, m_window->module, m_window);
    return m_window->handle != nullptr;
}

ForwardResult SingleInstance::forward(std::string_view payload, const MissedLook& missed) {
    ForwardResult result;
    if (payload.size() > m_budget.maxPayloadBytes) {
        result.problem =
            "single_instance could not hand the command line to the existing instance: too large";
        return result;
    }
    HWND target = nullptr;
    // Sleeps happen only between looks. With 3 attempts, a missing window costs two sleeps and
    // three missed() calls, numbered 1 to 3.
    while (!target && result.findAttempts < m_budget.findAttempts) {
        if (result.findAttempts > 0)
            Sleep(m_budget.findIntervalMs);
        ++result.findAttempts;
        target =
            FindWindowExW(HWND_MESSAGE, nullptr, m_names.windowClass.c_str(), m_names.windowTitle.c_str());
        if (!target && missed)
            missed(result.findAttempts);
    }
    if (!target) {
        result.problem = SECOND_START_NOT_FOUND_LOG;
        return result;
    }

    // The primary brings its window forward when it gets the payload; Windows lets it take the
    // foreground only if the process that has it (this one) allows it first.
    DWORD processId = 0;
    GetWindowThreadProcessId(target, &processId);
    result.primaryProcessId = processId;
    if (processId)
        result.foregroundAllowed = AllowSetForegroundWindow(processId) != FALSE;

    COPYDATASTRUCT data{};
    data.dwData = HAND_OVER_DATA_ID;
    data.cbData = static_cast<DWORD>(payload.size());
    // The message copies the bytes into the receiver during this synchronous call. The const_cast
    // exists only because the struct's pointer is non-const.
    data.lpData = const_cast<char*>(payload.data());
    DWORD_PTR accepted = FALSE;
    const LRESULT sent =
        SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, m_budget.sendTimeoutMs, &accepted);
    // `accepted` holds the procedure's return value. A zero `sent` means the send failed, timed
    // out, or found the primary hung.
    if (!sent || accepted != TRUE) {
        result.problem =
            sent ? "single_instance could not hand the command line to the existing instance: refused"
                 : "single_instance could not hand the command line to the existing instance";
        return result;
    }
    result.role = Role::Forwarded;
    return result;
}

ForwardResult SingleInstance::start(std::string_view payload, Receiver receive) {
    if (claim()) {
        ForwardResult result;
        result.role = Role::Primary;
        if (!listen(std::move(receive)))
            result.problem = "single_instance could not create the window that receives later starts";
        return result;
    }
    return forward(payload);
}

} // namespace tollvane::host::win32
