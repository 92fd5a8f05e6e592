// Single instance on Windows: a named mutex marks the primary; the primary keeps a hidden
// message-only window that receives later starts' command lines as WM_COPYDATA.
#include "single_instance.h"

#include <QThread>

#include <windows.h>

namespace tollvane::host {

namespace {

constexpr ULONG_PTR COPY_DATA_ID = 1543;

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

class WindowsSingleInstance final : public SingleInstance {
public:
    explicit WindowsSingleInstance(const QString& identifier)
        : m_mutexName(wide(identifier + QStringLiteral("-sim")))
        , m_className(wide(identifier + QStringLiteral("-sic")))
        , m_windowTitle(wide(identifier + QStringLiteral("-siw"))) {}

    ~WindowsSingleInstance() override {
        if (m_window)
            DestroyWindow(m_window);
        if (m_mutex)
            CloseHandle(m_mutex);
    }

    Role start(const SecondStart& start) override {
        m_mutex = CreateMutexW(nullptr, FALSE, m_mutexName.c_str());
        const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        if (!existed) {
            createWindow();
            return Role::Primary;
        }
        if (m_mutex) {
            CloseHandle(m_mutex);
            m_mutex = nullptr;
        }
        return forward(start);
    }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COPYDATA) {
            auto* self = reinterpret_cast<WindowsSingleInstance*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (self && data && data->dwData == COPY_DATA_ID &&
                data->cbData <= static_cast<DWORD>(SECOND_START_MAX_PAYLOAD_BYTES)) {
                const QByteArray payload(static_cast<const char*>(data->lpData),
                                         static_cast<qsizetype>(data->cbData));
                emit self->secondStarted(decodeSecondStart(payload));
                return TRUE;
            }
            return FALSE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void createWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &WindowsSingleInstance::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = m_className.c_str();
        RegisterClassExW(&windowClass);
        m_window =
            CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, m_className.c_str(), m_windowTitle.c_str(),
                            WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    Role forward(const SecondStart& start) {
        HWND target = nullptr;
        for (int attempt = 0; attempt < SECOND_START_FIND_ATTEMPTS && !target; ++attempt) {
            target = FindWindowExW(HWND_MESSAGE, nullptr, m_className.c_str(), m_windowTitle.c_str());
            if (!target)
                QThread::msleep(SECOND_START_FIND_INTERVAL_MS);
        }
        if (!target) {
            qWarning("%s", SECOND_START_NOT_FOUND_LOG);
            return Role::Unreachable;
        }
        DWORD processId = 0;
        GetWindowThreadProcessId(target, &processId);
        if (processId)
            AllowSetForegroundWindow(processId);

        QByteArray payload = encodeSecondStart(start);
        COPYDATASTRUCT data{};
        data.dwData = COPY_DATA_ID;
        data.cbData = static_cast<DWORD>(payload.size());
        data.lpData = payload.data();
        DWORD_PTR result = 0;
        const LRESULT sent =
            SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                SMTO_ABORTIFHUNG | SMTO_BLOCK, SECOND_START_SEND_TIMEOUT_MS, &result);
        if (!sent) {
            qWarning("single_instance could not hand the command line to the existing instance");
            return Role::Unreachable;
        }
        return Role::Forwarded;
    }

    std::wstring m_mutexName;
    std::wstring m_className;
    std::wstring m_windowTitle;
    HANDLE m_mutex = nullptr;
    HWND m_window = nullptr;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::create(const QString& identifier) {
    return std::make_unique<WindowsSingleInstance>(identifier);
}

} // namespace tollvane::host
