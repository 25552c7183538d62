#pragma once

namespace kestrel::shell {

class MainWindow;

/// What the main window does when it is first shown, in order: the login (a failed one is
/// journalled and closes the window without the closing question), the journal's entry, the
/// operator's name in the corner, the reports mode of the catalogue, the quantity format, the
/// Russian keyboard, the window's persisted control values, the firm's name (asked of the
/// operator until the sellers directory has one, a placeholder written when the operator
/// leaves it empty), the options read at login and the invoices of the operator's day.
class StartUpSequence
{
public:
    explicit StartUpSequence(MainWindow &window)
        : m_window(window)
    {}

    /// Runs the sequence; false when the login failed.
    bool run();

private:
    /// The firm's name: asked of the operator in the sellers directory a bounded number of
    /// times, each refusal answered by the placeholder name, then the logo page shows it.
    void checkFirmName();
    /// The invoice list filtered to the operator's invoices of today, on the newest one.
    void showTodaysInvoices();

    MainWindow &m_window;
};

} // namespace kestrel::shell
