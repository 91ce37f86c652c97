// The window's layout: every control where the table of the window's design
// puts it, at the system's DPI (96 here, 144 in a second run) and after a
// change of DPI; labels placed by their rule; what follows a resize and what
// keeps its place; texts, font, icons and the taskbar's window.
#include <windows.h>

#include <commctrl.h>

#include "FormRules.h"
#include "Text.h"
#include "WindowTest.h"

namespace {

using layout::EControl;

// The design, in pixels at 96 dpi, relative to the parent's client area.
struct TDesigned {
    EControl control;
    EControl parent;
    RECT place;  // left, top, width, height
} const kDesign[] = {
    {EControl::EditClass, EControl::TabSheet1, {100, 16, 200, 21}},
    {EControl::EditBase, EControl::TabSheet1, {100, 48, 141, 21}},
    {EControl::EditTemplate, EControl::TabSheet1, {100, 80, 25, 21}},
    {EControl::Image1, EControl::TabSheet1, {244, 40, 71, 83}},
    {EControl::btnGenerate, EControl::Panel1, {80, 166, 75, 25}},
    {EControl::btnCancel, EControl::Panel1, {168, 166, 75, 25}},
    {EControl::btnHelp, EControl::Panel1, {255, 166, 75, 25}},
};

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

RECT Box(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

RECT Scaled(const RECT& designed, unsigned dpi) {
    return Box(At(dpi, designed.left), At(dpi, designed.top), At(dpi, designed.right), At(dpi, designed.bottom));
}

class Layout : public WindowTest {
protected:
    // Every control of the design at `dpi`, inside a window whose client
    // area is `client` wide.
    void ExpectDesignAt(unsigned dpi, int clientWidth) {
        for (const TDesigned& d : kDesign) {
            EXPECT_EQ(GetParent(Control(d.control)), Control(d.parent)) << layout::Spec(d.control).Name;
            EXPECT_EQ(Show(PlaceInParent(Control(d.control))), Show(Scaled(d.place, dpi)))
                << layout::Spec(d.control).Name << " at " << dpi << " dpi";
        }
        // The panel fills the client area; the page control, 9 pixels in,
        // is as wide as the panel less 9 on each side.
        RECT client;
        GetClientRect(form->Handle(), &client);
        EXPECT_EQ(Show(PlaceInParent(Control(EControl::Panel1))), Show(client));
        EXPECT_EQ(client.right, clientWidth);
        const int margin = At(dpi, 9);
        EXPECT_EQ(Show(PlaceInParent(Control(EControl::PageControl1))),
                  Show(Box(margin, margin, clientWidth - 2 * margin, At(dpi, 150))));
        ExpectPageAndLabels(dpi);
    }

    void ExpectPageAndLabels(unsigned dpi) {
        // The page lies inside its page control, below the tab, and holds
        // the picture's full height.
        const HWND tabs = Control(EControl::PageControl1);
        RECT tab{}, tabs_client, page = PlaceInParent(Control(EControl::TabSheet1));
        SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
        GetClientRect(tabs, &tabs_client);
        EXPECT_GE(page.top, tab.bottom);
        EXPECT_GT(page.left, 0);
        EXPECT_LT(page.right, tabs_client.right);
        EXPECT_LT(page.bottom, tabs_client.bottom);
        // (Its right edge may pass the page's by the page control's border.)
        const RECT picture = PlaceInParent(Control(EControl::Image1));
        EXPECT_LE(picture.bottom, page.bottom - page.top) << "the picture is cut off at " << dpi << " dpi";

        // Each label: its text's size in the window's font, its right edge
        // 3 pixels (scaled) left of the edit, centred on it by the rule.
        const HDC dc = GetDC(nullptr);
        for (EControl edit : {EControl::EditClass, EControl::EditBase, EControl::EditTemplate}) {
            const HWND label = Label(edit);
            const std::string name(layout::Spec(edit).Name);
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(GetParent(label), Control(EControl::TabSheet1)) << name;
            std::wstring shown = win32::WindowText(label);
            shown.erase(shown.find(L'&'), 1);
            const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, before);
            const RECT at = PlaceInParent(label), beside = PlaceInParent(Control(edit));
            EXPECT_EQ(at.right - at.left, size.cx) << name;
            EXPECT_EQ(at.bottom - at.top, metrics.tmHeight) << name;
            EXPECT_EQ(at.right, beside.left - At(dpi, 3)) << name;
            const int difference = (beside.bottom - beside.top) - metrics.tmHeight;
            EXPECT_EQ(at.top, beside.top + difference / 2) << name;
        }
        ReleaseDC(nullptr, dc);
    }
};

TEST_F(Layout, ControlsStandWhereDesignedAtTheSystemsDpi) {
    const unsigned dpi = SystemDpi();
    ASSERT_EQ(form->Dpi(), dpi);
    ASSERT_EQ(GetDpiForWindow(form->Handle()), dpi);
    // Per-monitor aware: the system draws nothing scaled up.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(form->Handle())),
              DPI_AWARENESS_PER_MONITOR_AWARE);

    // The frame's corner at 235, 100 and the client area 340 x 201, scaled;
    // the frame around it is the system's.
    RECT frame, client;
    GetWindowRect(form->Handle(), &frame);
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(Show(client), Show(Box(0, 0, At(dpi, 340), At(dpi, 201))));
    RECT expected = client;
    AdjustWindowRectExForDpi(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    EXPECT_EQ(Show(frame), Show(Box(At(dpi, 235), At(dpi, 100), expected.right - expected.left,
                                    expected.bottom - expected.top)));
    if (dpi == 96 && GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi) == 4 &&
        GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi) == 0 && GetSystemMetricsForDpi(SM_CYCAPTION, dpi) == 19) {
        // With a 4-pixel sizing frame and a 19-pixel caption, the design's outer size.
        EXPECT_EQ(Show(frame), "235,100 348x228");
    }
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    for (LONG part : {WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_SYSMENU, WS_CAPTION})
        EXPECT_EQ(style & part, part) << "style " << part;

    ExpectDesignAt(dpi, At(dpi, 340));

    // The window's font: 11 pixels high at 96 dpi, scaled.
    for (EControl control : {EControl::EditClass, EControl::btnHelp, EControl::PageControl1}) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(control), WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -At(dpi, 11)) << layout::Spec(control).Name;
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    }
}

TEST_F(Layout, ResizingWidensThePageControlOnlyAndKeepsTheRestInPlace) {
    const unsigned dpi = SystemDpi();
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    for (int grow : {150, -60, 0}) {
        SCOPED_TRACE(grow);
        SetWindowPos(form->Handle(), nullptr, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        RECT client;
        GetClientRect(form->Handle(), &client);
        EXPECT_EQ(client.right, At(dpi, 340) + grow);
        ExpectDesignAt(dpi, client.right);
    }
}

TEST_F(Layout, AChangeOfDpiPlacesEverythingAnewAtTheNewDpi) {
    const unsigned from = SystemDpi(), to = from == 96 ? 144 : 96;
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    RECT suggested{frame.left, frame.top, 0, 0};
    RECT client{0, 0, At(to, 340), At(to, 201)};
    AdjustWindowRectExForDpi(&client, WS_OVERLAPPEDWINDOW, FALSE, 0, to);
    suggested.right = suggested.left + client.right - client.left;
    suggested.bottom = suggested.top + client.bottom - client.top;
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(form->Dpi(), to);
    // The client area scaled exactly, whatever frame the system suggested.
    ExpectDesignAt(to, At(to, 340));
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(EControl::EditBase), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -At(to, 11));
}

TEST_F(Layout, TextsAndStateAtStart) {
    struct {
        EControl control;
        const char* text;
    } const texts[] = {
        {EControl::EditClass, ""},          {EControl::EditBase, ""},        {EControl::EditTemplate, "T"},
        {EControl::btnGenerate, "Generate"}, {EControl::btnCancel, "Close"}, {EControl::btnHelp, "Help"},
    };
    for (const auto& t : texts) EXPECT_EQ(win32::Utf8(Text(t.control)), t.text) << layout::Spec(t.control).Name;
    EXPECT_EQ(win32::Utf8(win32::WindowText(form->Handle())), "New Template");
    EXPECT_EQ(win32::Utf8(win32::WindowText(Label(EControl::EditClass))), "&Class Name:");
    EXPECT_EQ(win32::Utf8(win32::WindowText(Label(EControl::EditBase))), "&Ancestor type:");
    EXPECT_EQ(win32::Utf8(win32::WindowText(Label(EControl::EditTemplate))), "&Template Char:");

    const HWND tabs = Control(EControl::PageControl1);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    wchar_t caption[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(win32::Utf8(caption), "Template Definition");
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

    // Generate is the default button and starts disabled; the rest is enabled.
    EXPECT_FALSE(IsWindowEnabled(Control(EControl::btnGenerate)));
    EXPECT_EQ(GetWindowLongW(Control(EControl::btnGenerate), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    for (EControl control : {EControl::EditClass, EControl::EditBase, EControl::EditTemplate, EControl::btnCancel,
                             EControl::btnHelp, EControl::PageControl1, EControl::Image1})
        EXPECT_TRUE(IsWindowEnabled(Control(control))) << layout::Spec(control).Name;
    EXPECT_EQ(Focused(), EControl::EditClass);
    // Access letters are shown underlined.
    EXPECT_EQ(SendMessageW(Label(EControl::EditClass), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
    // No length limit on the edits but the system's own.
    EXPECT_GT(SendMessageW(Control(EControl::EditTemplate), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
}

TEST_F(Layout, TheClassNameIsWhite) {
    // Its background colour, whatever the system's colour for edits.
    const HWND edit = Control(EControl::EditClass);
    const HDC dc = GetDC(edit);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(edit), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof fill, &fill);
    EXPECT_EQ(fill.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    ReleaseDC(edit, dc);
}

// An icon's colour pixels, to tell two icons apart.
std::vector<unsigned char> Pixels(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight * 4);
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

HICON ResourceIcon(int id, int size) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
}

TEST_F(Layout, TheTaskbarShowsTheTitleAndMainIconWhileTheTitleBarShowsTheCaption) {
    // The taskbar's window: unowned, visible, on the taskbar, captioned
    // with the application title (this program is win32-window-test.exe,
    // so its title keeps the small first letter).
    const HWND taskbar = application->Handle();
    EXPECT_EQ(win32::Utf8(win32::WindowText(taskbar)), "win32-window-test");
    EXPECT_EQ(win32::Utf8(ApplicationTitle()), "win32-window-test");
    EXPECT_TRUE(IsWindowVisible(taskbar));
    EXPECT_EQ(GetWindow(taskbar, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(taskbar, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    RECT size;
    GetWindowRect(taskbar, &size);
    EXPECT_EQ(size.right - size.left, 0);
    // The main window belongs to it, so it has no button of its own.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), taskbar);
    EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW));

    // The main icon on the taskbar's window, the window's own in the title bar.
    const int small = GetSystemMetricsForDpi(SM_CXSMICON, form->Dpi());
    const auto icon = [](HWND window, WPARAM which) {
        return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    };
    const auto main = Pixels(ResourceIcon(1, small)), own = Pixels(ResourceIcon(2, small));
    ASSERT_FALSE(main.empty());
    ASSERT_NE(main, own);
    EXPECT_EQ(Pixels(icon(taskbar, ICON_SMALL)), main);
    EXPECT_EQ(Pixels(icon(form->Handle(), ICON_SMALL)), own);
    EXPECT_TRUE(icon(taskbar, ICON_BIG));
    EXPECT_TRUE(icon(form->Handle(), ICON_BIG));
}

TEST_F(Layout, ThePictureIsStretchedToItsPlace) {
    // Drawn into a bitmap of the control's size: the picture's corners and
    // middle at the control's corners and middle, nothing of the page
    // around it.
    const HWND picture = Control(EControl::Image1);
    RECT area;
    GetClientRect(picture, &area);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, area.right, -area.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP target = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(dc, target);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.hwndItem = picture;
    item.hDC = dc;
    item.rcItem = area;
    SendMessageW(GetParent(picture), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(picture)),
                 reinterpret_cast<LPARAM>(&item));
    GdiFlush();
    const auto pixel = [&](int x, int y) { return static_cast<const DWORD*>(bits)[y * area.right + x] & 0xFFFFFF; };
    // The picture's top is a dark blue gradient, its middle a light sheet.
    EXPECT_LT(pixel(0, 0) & 0xFF, 0x80u);
    EXPECT_LT(pixel(area.right - 1, area.bottom - 1) & 0xFF, 0x90u);
    const DWORD middle = pixel(area.right / 2, area.bottom / 3);
    EXPECT_GT(middle & 0xFF, 0xC0u) << std::hex << middle;
    SelectObject(dc, before);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
