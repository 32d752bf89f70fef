// The map's window: its back buffer and drawing, and the wheel, drags, clicks and keys that move
// the map and pick a dot.
#include "ui/editor/map/mapwindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "base/error.h"
#include "ui/shared/win32helpers.h"

namespace {

constexpr wchar_t kClassName[] = L"SceneryswitchMap";
constexpr SIZE kOpenSize{760, 460}; // design pixels
constexpr SIZE kLeastSize{320, 220};
constexpr std::uint32_t kOutsideColour = 0x9AA1A8; // around a world smaller than the view
constexpr std::uint32_t kGraticuleColour = 0x9DBCD6;
// The status bar's second part: what the colours mean and how the map moves.
constexpr wchar_t kLegend[] = L"Orange: several copies. Yellow: the selected area. Wheel or + and "
                              L"\u2212: zoom. Drag or arrow keys: move. Home: the whole world.";

COLORREF Colour(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void Fill(HDC dc, const RECT& rect, std::uint32_t rgb) {
    SetBkColor(dc, Colour(rgb));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// "12,345": as the README and the footer write counts.
std::wstring Grouped(std::size_t value) {
    std::wstring digits = std::to_wstring(value);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), 1, L',');
    return digits;
}

HFONT CreateStatusFont(unsigned dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfStatusFont;
    else
        wcscpy(font.lfFaceName, L"MS Shell Dlg 2");
    font.lfHeight = -MulDiv(9, int(dpi), 72);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

static_assert(sizeof(ProjectedLand::Point) == sizeof(POINT) &&
              offsetof(ProjectedLand::Point, y) == offsetof(POINT, y));

} // namespace

MapWindow::MapWindow(HINSTANCE instance, HWND owner,
                     std::function<void(std::size_t area)> selectArea)
    : selectArea_(std::move(selectArea)) {
    RegisterWindowClass(instance, kClassName,
                        ObjectWindowProc<MapWindow, &MapWindow::HandleMessage>);
    window_ =
        CreateWindowExW(0, kClassName, L"Map", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                        CW_USEDEFAULT, kOpenSize.cx, kOpenSize.cy, owner, nullptr, instance, this);
    if (!window_)
        throw Error("Cannot create the map's window");
    statusBar_ = CreateControl(window_, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 1);
    const int parts[] = {1, -1};
    SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(kLegend));
    ApplyDpi(WindowDpi(window_));
    SetWindowPos(window_, nullptr, 0, 0, Scale(kOpenSize.cx, dpi_), Scale(kOpenSize.cy, dpi_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    map_.Home();
}

MapWindow::~MapWindow() {
    if (window_)
        DestroyWindow(window_);
    if (bufferDc_) {
        SelectObject(bufferDc_, oldBitmap_);
        DeleteDC(bufferDc_);
    }
    if (buffer_)
        DeleteObject(buffer_);
    if (font_)
        DeleteObject(font_);
}

void MapWindow::Show() {
    if (!window_)
        return;
    if (!shownOnce_) {
        shownOnce_ = true;
        map_.Home();
        stale_ = true;
        PlaceBesideOwner();
    }
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
}

void MapWindow::PlaceBesideOwner() {
    const HWND owner = GetWindow(window_, GW_OWNER);
    if (!owner || !IsWindowVisible(owner) || IsIconic(owner))
        return;
    RECT ownerRect, own;
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(window_, &own);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = own.right - own.left, height = own.bottom - own.top;
    // To the right of the editor where the screen has room, else over its right part, so that
    // the list stays in sight.
    const int x = ownerRect.right + width <= work.right
                      ? ownerRect.right
                      : std::max<int>(work.left, work.right - width);
    const int y =
        std::clamp<int>(ownerRect.top, work.top, std::max<int>(work.top, work.bottom - height));
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MapWindow::Visible() const {
    return window_ && IsWindowVisible(window_);
}

void MapWindow::SetAirports(std::vector<MapAirport> airports) {
    hovered_.reset();
    map_.SetAirports(std::move(airports));
    Changed();
}

void MapWindow::SelectAreas(const std::vector<std::size_t>& areas) {
    const std::set<std::size_t> selected(areas.begin(), areas.end());
    bool differs = false;
    for (const MapAirport& airport : map_.Airports())
        differs = differs || airport.inSelectedArea != selected.contains(airport.area);
    if (!differs)
        return;
    std::vector<MapAirport> airports = map_.Airports();
    for (MapAirport& airport : airports)
        airport.inSelectedArea = selected.contains(airport.area);
    map_.SetAirports(std::move(airports));
    Changed();
}

POINT MapWindow::ClientPoint(GeoPoint place) const {
    const ViewPoint point = map_.ToView(place);
    return POINT{LONG(std::lround(point.x)), LONG(std::lround(point.y))};
}

std::wstring MapWindow::StatusText() const {
    if (hovered_)
        return map_.Describe(*hovered_);
    const std::size_t count = map_.Airports().size();
    if (count == 0)
        return L"No airports to show";
    return Grouped(count) + (count == 1 ? L" airport" : L" airports");
}

DotLook MapWindow::Look() const {
    DotLook look;
    look.radius = Scale(3, dpi_);
    look.selectedRadius = Scale(5, dpi_);
    look.outline = std::max(1, int(dpi_ / kDesignDpi)); // whole pixels: thin at 144 dpi too
    look.hovered = hovered_;
    return look;
}

void MapWindow::ApplyDpi(unsigned dpi) {
    dpi_ = dpi;
    const HFONT old = font_;
    font_ = CreateStatusFont(dpi);
    SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old)
        DeleteObject(old);
    stale_ = true;
}

void MapWindow::Layout() {
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT client, bar;
    GetClientRect(window_, &client);
    const int parts[] = {std::max<int>(Scale(200, dpi_), client.right * 2 / 5), -1};
    SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    GetWindowRect(statusBar_, &bar);
    map_.SetViewSize(client.right, std::max<int>(client.bottom - (bar.bottom - bar.top), 1));
    stale_ = true;
    InvalidateRect(window_, nullptr, FALSE);
}

void MapWindow::Render() {
    const SIZE size{map_.ViewWidth(), map_.ViewHeight()};
    if (!bufferDc_ || size.cx != bufferSize_.cx || size.cy != bufferSize_.cy) {
        if (bufferDc_) {
            SelectObject(bufferDc_, oldBitmap_);
            DeleteDC(bufferDc_);
            DeleteObject(buffer_);
            bufferDc_ = nullptr;
            buffer_ = nullptr;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy; // top down, as PixelBuffer has its rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HDC screen = GetDC(window_);
        buffer_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bufferDc_ = CreateCompatibleDC(screen);
        ReleaseDC(window_, screen);
        if (!buffer_ || !bufferDc_)
            throw Error("Cannot draw the map: out of memory for its picture");
        oldBitmap_ = SelectObject(bufferDc_, buffer_);
        bits_ = static_cast<std::uint32_t*>(bits);
        bufferSize_ = size;
    }
    const HDC dc = bufferDc_;
    Fill(dc, RECT{0, 0, size.cx, size.cy}, kOutsideColour);
    const POINT northWest = ClientPoint({90, -180}), southEast = ClientPoint({-90, 180});
    Fill(dc, RECT{northWest.x, northWest.y, southEast.x, southEast.y}, kWaterColour);

    // Parallels and meridians every 30 degrees, under the land.
    const HPEN graticule = CreatePen(PS_SOLID, 1, Colour(kGraticuleColour));
    HGDIOBJ oldPen = SelectObject(dc, graticule);
    for (int degrees = -150; degrees <= 150; degrees += 30) {
        const POINT meridian = ClientPoint({0, double(degrees)});
        MoveToEx(dc, meridian.x, northWest.y, nullptr);
        LineTo(dc, meridian.x, southEast.y);
        if (degrees > -90 && degrees < 90) {
            const POINT parallel = ClientPoint({double(degrees), 0});
            MoveToEx(dc, northWest.x, parallel.y, nullptr);
            LineTo(dc, southEast.x, parallel.y);
        }
    }

    // Rings across the antimeridian reach past the world's edge: cut there.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, northWest.x, northWest.y, southEast.x, southEast.y);
    map_.ProjectLand(WorldLand(), land_);
    const HPEN coast = CreatePen(PS_SOLID, 1, Colour(kCoastColour));
    const HBRUSH landBrush = CreateSolidBrush(Colour(kLandColour));
    SelectObject(dc, coast);
    const HGDIOBJ oldBrush = SelectObject(dc, landBrush);
    SetPolyFillMode(dc, ALTERNATE);
    if (!land_.counts.empty())
        PolyPolygon(dc, reinterpret_cast<const POINT*>(land_.points.data()),
                    reinterpret_cast<const INT*>(land_.counts.data()), int(land_.counts.size()));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    RestoreDC(dc, saved);
    DeleteObject(landBrush);
    DeleteObject(coast);
    DeleteObject(graticule);

    // The dots straight into the picture's pixels: GDI must finish its drawing first.
    GdiFlush();
    const DotLook look = Look();
    PixelBuffer pixels{bits_, size.cx, size.cy, size.cx};
    PaintDots(map_.VisibleDots(look.selectedRadius + 3 * look.outline), look, pixels);
    stale_ = false;
}

void MapWindow::Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    if (stale_ || !bufferDc_)
        Render();
    BitBlt(dc, 0, 0, bufferSize_.cx, bufferSize_.cy, bufferDc_, 0, 0, SRCCOPY);
    EndPaint(window_, &paint);
}

void MapWindow::Changed() {
    stale_ = true;
    if (!window_)
        return;
    RECT view{0, 0, map_.ViewWidth(), map_.ViewHeight()};
    InvalidateRect(window_, &view, FALSE);
    // The dot under a cursor that stands still may have come or gone.
    POINT cursor;
    if (!dragging_ && GetCursorPos(&cursor) && WindowFromPoint(cursor) == window_ &&
        ScreenToClient(window_, &cursor))
        Hover(cursor);
    else
        ShowStatus();
}

void MapWindow::Hover(POINT point) {
    std::optional<std::size_t> hovered;
    if (point.x >= 0 && point.y >= 0 && point.x < map_.ViewWidth() && point.y < map_.ViewHeight())
        hovered =
            map_.AirportAt(ViewPoint{double(point.x), double(point.y)}, Look(), Scale(2, dpi_));
    if (hovered != hovered_) {
        hovered_ = hovered;
        stale_ = true;
        RECT view{0, 0, map_.ViewWidth(), map_.ViewHeight()};
        InvalidateRect(window_, &view, FALSE);
    }
    ShowStatus();
}

void MapWindow::ShowStatus() {
    const std::wstring text = StatusText();
    if (ControlText(statusBar_) != text)
        SetWindowTextW(statusBar_, text.c_str());
}

bool MapWindow::Key(WPARAM key) {
    const double stepX = map_.ViewWidth() / 6.0, stepY = map_.ViewHeight() / 6.0;
    switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS:
        map_.Zoom(2);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        map_.Zoom(0.5);
        break;
    case VK_LEFT:
        map_.Pan(stepX, 0);
        break;
    case VK_RIGHT:
        map_.Pan(-stepX, 0);
        break;
    case VK_UP:
        map_.Pan(0, stepY);
        break;
    case VK_DOWN:
        map_.Pan(0, -stepY);
        break;
    case VK_HOME:
        map_.Home();
        break;
    case VK_ESCAPE:
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
    Changed();
    return true;
}

LRESULT MapWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (!window_)
        window_ = window; // from WM_NCCREATE on, before CreateWindowExW returns
    try {
        return Handle(message, wParam, lParam);
    } catch (...) {
        // Nothing leaves a window procedure; the map stays as it was.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT MapWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the buffer covers the map; the status bar paints itself
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SIZE:
        if (statusBar_ && wParam != SIZE_MINIMIZED)
            Layout();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize =
            POINT{Scale(kLeastSize.cx, dpi_), Scale(kLeastSize.cy, dpi_)};
        return 0;
    case WM_DPICHANGED: {
        const unsigned dpi = HIWORD(wParam);
        map_.ScaleBy(double(dpi) / dpi_);
        ApplyDpi(dpi);
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_MOUSEWHEEL: {
        POINT cursor = point; // in screen coordinates
        ScreenToClient(window_, &cursor);
        const double notches = double(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        map_.ZoomAt(ViewPoint{double(cursor.x), double(cursor.y)}, std::pow(2.0, notches / 2));
        Changed();
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        if (point.y >= map_.ViewHeight())
            break;
        pressed_ = true;
        dragging_ = false;
        pressedAt_ = lastDrag_ = point;
        SetCapture(window_);
        return 0;
    case WM_MOUSEMOVE:
        if (pressed_) {
            if (!dragging_ && (std::abs(point.x - pressedAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
                               std::abs(point.y - pressedAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
                dragging_ = true;
                hovered_.reset();
            }
            if (dragging_) {
                map_.Pan(point.x - lastDrag_.x, point.y - lastDrag_.y);
                lastDrag_ = point;
                Changed();
            }
            return 0;
        }
        if (!tracking_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
            tracking_ = TrackMouseEvent(&track);
        }
        Hover(point);
        return 0;
    case WM_MOUSELEAVE:
        tracking_ = false;
        if (hovered_) {
            hovered_.reset();
            Changed();
        }
        return 0;
    case WM_LBUTTONUP: {
        const bool click = pressed_ && !dragging_;
        pressed_ = dragging_ = false;
        if (GetCapture() == window_)
            ReleaseCapture();
        if (click) {
            const std::optional<std::size_t> airport =
                map_.AirportAt(ViewPoint{double(point.x), double(point.y)}, Look(), Scale(2, dpi_));
            if (airport && selectArea_)
                selectArea_(map_.Airports()[*airport].area);
        }
        Hover(point);
        return 0;
    }
    case WM_CAPTURECHANGED:
        pressed_ = dragging_ = false;
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == window_) {
            SetCursor(LoadCursorW(nullptr, dragging_  ? IDC_SIZEALL
                                           : hovered_ ? IDC_HAND
                                                      : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        if (Key(wParam))
            return 0;
        break;
    case WM_CLOSE:
        // Hidden, not destroyed: it opens again where it looked.
        ShowWindow(window_, SW_HIDE);
        return 0;
    case WM_NCDESTROY: {
        const HWND gone = window_;
        window_ = nullptr;
        return DefWindowProcW(gone, message, wParam, lParam);
    }
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
