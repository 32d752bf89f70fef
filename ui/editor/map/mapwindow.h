#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "ui/editor/map/worldmap.h"

// The world map in a window of its own, titled "Map". The editor's window owns it, so that it
// stays above the editor, goes with it when it is minimised and closes with it; it is modeless,
// so that the player clicks dots and watches the list at once. Closing it hides it, keeping where
// it looked until the editor closes; nothing is kept on disk.
//
// The wheel zooms about the cursor, + and - about the centre; a drag or the arrow keys pan; Home
// shows the whole world. Hovering over a dot names the airport and the area whose copy FS9 shows,
// in the status bar; clicking it reports that area. It draws into a DIB section and copies it to
// the screen in one go, so nothing flickers; its sizes follow the window's DPI.
class MapWindow final {
public:
    // Creates the window, hidden. `selectArea` gets the area of an airport whose dot is clicked.
    MapWindow(HINSTANCE instance, HWND owner, std::function<void(std::size_t area)> selectArea);
    MapWindow(const MapWindow&) = delete;
    MapWindow& operator=(const MapWindow&) = delete;
    ~MapWindow();

    // Shows the window and gives it the focus; the first time at the whole world.
    void Show();
    bool Visible() const;
    void SetAirports(std::vector<MapAirport> airports);
    // Marks the airports whose area is one of `areas` as the selected area's, keeping the rest.
    void SelectAreas(const std::vector<std::size_t>& areas);

    HWND Handle() const { return window_; }
    const WorldMap& Map() const { return map_; }
    // Where `place` is in the window's client area.
    POINT ClientPoint(GeoPoint place) const;
    // The status bar's text: the hovered airport, or what the map holds.
    std::wstring StatusText() const;
    // Draws the map into its buffer, as a repaint does; for measuring.
    void Render();

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool Key(WPARAM key);
    void PlaceBesideOwner();
    void ApplyDpi(unsigned dpi);
    void Layout();
    void Paint();
    void Changed(); // the view moved or the airports changed: redraw, and hover again
    void Hover(POINT point);
    void ShowStatus();
    DotLook Look() const;

    HWND window_ = nullptr;
    HWND statusBar_ = nullptr;
    HFONT font_ = nullptr;
    unsigned dpi_ = 96;
    std::function<void(std::size_t area)> selectArea_;
    WorldMap map_;
    bool shownOnce_ = false;

    // The back buffer: a DIB section as large as the map's part of the client area.
    HDC bufferDc_ = nullptr;
    HBITMAP buffer_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    SIZE bufferSize_{};
    bool stale_ = true; // the buffer no longer shows the map
    ProjectedLand land_;

    std::optional<std::size_t> hovered_;
    bool tracking_ = false; // asked for WM_MOUSELEAVE
    bool pressed_ = false;  // the left button went down on the map
    bool dragging_ = false;
    POINT pressedAt_{}, lastDrag_{};
};
