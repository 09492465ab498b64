#include "app/wizard-win32/Win32Host.h"

#include <commctrl.h>

#include "app/wizard-win32/Resource.h"
#include "libs/platform/Platform.h"

namespace {

// The progress window: a modeless dialog (IDD_PROGRESS) with a status line, a bar and
// Cancel. The conversion runs on this thread, so the window is painted and its Cancel seen
// only when the calls from the conversion pump the thread's messages.
class CWin32ProgressWindow final : public IProgressWindow {
 public:
  CWin32ProgressWindow(HINSTANCE instance, const std::wstring& title) {
    m_hWnd = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_PROGRESS), nullptr, DialogProc,
                                reinterpret_cast<LPARAM>(this));
    if (!m_hWnd) return;
    SetWindowTextW(m_hWnd, title.c_str());
    SetRange(0, 100);
    ShowWindow(m_hWnd, SW_SHOW);
    Pump();
  }
  ~CWin32ProgressWindow() override { Close(); }

  void SetTitle(const std::string& title) override {
    if (m_hWnd) SetWindowTextW(m_hWnd, platform::Utf16Of(title).c_str());
    Pump();
  }
  void SetRange(int lower, int upper) override {
    if (m_hWnd) SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE32, lower, upper);
  }
  void SetPos(int pos) override {
    if (m_hWnd) SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETPOS, pos, 0);
    Pump();
  }
  void SetStatus(const std::string& status) override {
    if (m_hWnd) SetDlgItemTextW(m_hWnd, IDC_PROGRESS_STATUS, platform::Utf16Of(status).c_str());
    Pump();
  }
  bool CancelPressed() override {
    Pump();
    return m_bCancelled;
  }
  void Close() override {
    if (m_hWnd) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
      return TRUE;
    }
    auto* self = reinterpret_cast<CWin32ProgressWindow*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    // Cancel, Escape or the close box: the conversion sees it at its next cancel point.
    if (self && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      self->m_bCancelled = true;
      return TRUE;
    }
    return FALSE;
  }

  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (m_hWnd && IsDialogMessageW(m_hWnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  HWND m_hWnd = nullptr;
  bool m_bCancelled = false;
};

}  // namespace

CWin32Host::CWin32Host(HINSTANCE instance, std::wstring title) : m_hInstance(instance), m_sTitle(std::move(title)) {}

int CWin32Host::Report(const Message& message) {
  // The styles of a Message are Windows' own, and so are the answers.
  const int answer = MessageBoxW(GetActiveWindow(), platform::Utf16Of(message.text).c_str(), m_sTitle.c_str(),
                                 message.style | MB_SETFOREGROUND);
  if (message.IsQuestion()) return answer == IDYES ? IDYES : IDNO;
  return IDOK;
}

std::unique_ptr<IProgressWindow> CWin32Host::OpenProgress() {
  return std::make_unique<CWin32ProgressWindow>(m_hInstance, m_sTitle);
}
