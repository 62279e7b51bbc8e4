// The Windows calls the plug-in, mmfs2 and the host make, with the Windows
// names, types, signatures and calling convention. On Windows the real
// <windows.h> stands here; on Linux libwinapi implements these calls and
// this header declares them. Code above this header never asks which of the
// two it has, so a declaration here must match the real one exactly: a call
// that compiles here must compile against <windows.h>.
#pragma once

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> names the ANSI or wide form of a text call through a macro of
// the plain name, which would rename our own members of that name wherever it
// is seen first (HostImage::DrawText). The calls are made by their A names.
#undef DrawText

#else  // The Linux stand-in.

#include <cstdint>

#define WINAPI __attribute__((stdcall))
#define WINAPI_EXPORT extern "C" __attribute__((visibility("default")))

using BYTE = uint8_t;
using WORD = uint16_t;
// As Windows has them: DWORD and LONG are long, 32 bits on this target too.
using DWORD = unsigned long;
using UINT = unsigned int;
using BOOL = int;
using LONG = long;
using SHORT = short;
using INT_PTR = int;
using UINT_PTR = unsigned int;
using ULONG_PTR = unsigned long;
using SIZE_T = ULONG_PTR;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;
using HMODULE = void*;
using HINSTANCE = void*;
using HGDIOBJ = void*;
using HFONT = void*;
using HDC = void*;
using HWND = void*;
using HRSRC = void*;
using HGLOBAL = void*;
using HMENU = void*;
using UINT_PTR = uintptr_t;

// Macros, as <windows.h> has them (other libraries' headers define them too).
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

constexpr int LF_FACESIZE = 32;

#pragma pack(push, 1)
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTA) == 60);

// ---- Modules and resources --------------------------------------------------
// A Linux module carries its resources as an exported table named
// "__win32_resources" (the stand-in of a PE resource section), ending with a
// type-0 entry. String resources are stored one per identifier.
// A numbered resource name or type is the number itself cast to a pointer,
// as Windows passes it.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_VERSION MAKEINTRESOURCEA(16)

struct Win32Resource {
    LPCSTR type;  // RT_STRING, ...
    WORD id;
    const void* data;
    DWORD sizeBytes;
};

// The fixed part of a version resource.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The first load of a module calls its exported DllMain(module,
// DLL_PROCESS_ATTACH, 0), as the Windows loader does; the free that matches
// the last load calls DllMain with DLL_PROCESS_DETACH. A file name without
// an extension gets this system's (".so"), as Windows gives it ".dll".
WINAPI_EXPORT HMODULE WINAPI LoadLibraryA(LPCSTR path);
WINAPI_EXPORT BOOL WINAPI FreeLibrary(HMODULE module);
// The file of a loaded module, or of the program when `module` is null.
WINAPI_EXPORT DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD sizeBytes);
using FARPROC = INT_PTR(WINAPI*)();
WINAPI_EXPORT FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
// `name` and `type` are numbers (MAKEINTRESOURCEA): our modules name no
// resource by string.
WINAPI_EXPORT HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
WINAPI_EXPORT DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
WINAPI_EXPORT HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
WINAPI_EXPORT LPVOID WINAPI LockResource(HGLOBAL data);
// Copies string resource `id` into `buffer` (truncated to size - 1 bytes plus
// a terminator); returns the number of characters copied, 0 when absent.
WINAPI_EXPORT int WINAPI LoadStringA(HMODULE module, UINT id, LPSTR buffer, int sizeBytes);

// ---- Fonts and device contexts -----------------------------------------------
// A font handle keeps its LOGFONTA; the font is matched to a face and sized
// when it is first measured or drawn through a device context, as GDI does.
// The Linux stand-in matches faces through fontconfig (the Windows faces
// Arial, Times New Roman and Courier New as the metric-compatible Liberation
// faces) and draws glyphs with FreeType; docs/platform.md has the rules.
constexpr int LOGPIXELSY = 90;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};
struct RECT {
    LONG left, top, right, bottom;
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICA) == 56);

struct PANOSE {
    BYTE bytes[10];
};

struct OUTLINETEXTMETRICA {
    UINT otmSize;
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    // Offsets from the start of the record of the zero-terminated names that
    // follow it, as GDI stores them.
    LPSTR otmpFamilyName;
    LPSTR otmpFaceName;
    LPSTR otmpStyleName;
    LPSTR otmpFullName;
};

struct FIXED {
    WORD fract;
    int16_t value;
};
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;  // left of the black box, and its top above the baseline
    int16_t gmCellIncX;
    int16_t gmCellIncY;  // device rows: negative when the advance goes up
};

// GetGlyphOutlineA formats: the metrics only, 1 bit per pixel (rows of whole
// DWORDs, most significant bit leftmost), 65 levels 0-64 a byte (rows of
// whole DWORDs). Rows top first.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_GRAY8_BITMAP = 6;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
constexpr DWORD GR_GDIOBJECTS = 0;

WINAPI_EXPORT HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description);
// Deletes a font (not while a device context holds it: FALSE, as GDI).
WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object);
// For a font: copies its LOGFONTA into `out`; returns the bytes copied.
WINAPI_EXPORT int WINAPI GetObjectA(HGDIOBJ object, int sizeBytes, LPVOID out);
WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC dc, int index);
WINAPI_EXPORT int WINAPI MulDiv(int number, int numerator, int denominator);

// A memory device context (the argument must be null: the screen); it starts
// with the default font selected.
WINAPI_EXPORT HDC WINAPI CreateCompatibleDC(HDC dc);
WINAPI_EXPORT BOOL WINAPI DeleteDC(HDC dc);
// Selects a font into the context; returns the one it replaces, null on error.
WINAPI_EXPORT HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
WINAPI_EXPORT BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// With `metrics` null or `sizeBytes` too small: the size the record needs.
WINAPI_EXPORT UINT WINAPI GetOutlineTextMetricsA(HDC dc, UINT sizeBytes,
                                                 OUTLINETEXTMETRICA* metrics);
// Advance widths of the characters `first` to `last` (ANSI codes).
WINAPI_EXPORT BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths);
WINAPI_EXPORT BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
// The face name of the selected font's face; returns the characters copied.
WINAPI_EXPORT int WINAPI GetTextFaceA(HDC dc, int sizeBytes, LPSTR name);
// The glyph of ANSI character `character` in `format`, rotated by the font's
// escapement. `transform` must be the identity. Returns the bytes the bitmap
// takes (written when `buffer` holds that many), GDI_ERROR on failure.
WINAPI_EXPORT DWORD WINAPI GetGlyphOutlineA(HDC dc, UINT character, UINT format,
                                            GLYPHMETRICS* metrics, DWORD sizeBytes, LPVOID buffer,
                                            const MAT2* transform);
// The process's live GDI objects (fonts and device contexts) for
// GR_GDIOBJECTS; the process must be GetCurrentProcess().
WINAPI_EXPORT HANDLE WINAPI GetCurrentProcess();
WINAPI_EXPORT DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags);

// ---- Windows of the desktop and their device contexts ------------------------
// The Linux stand-in keeps a virtual desktop of its own (winapi/desktop.h):
// a screen of a size, and windows with a rectangle and pixels, the later
// ones over the earlier. The device context of a window reaches its pixels
// (origin at its top-left corner); the screen's (GetDC(null)) what the screen
// shows, writes going to the window on top at each point. Colours are
// COLORREF, 0x00BBGGRR. Only SRCCOPY and SRCPAINT are raster operations
// here, and only these contexts and an image's (HostImage::GetImageDC) take
// part in BitBlt and StretchBlt.

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr DWORD SRCCOPY = 0x00CC0020;   // destination = source
constexpr DWORD SRCPAINT = 0x00EE0086;  // destination = source OR destination

// Null for a handle that names no window; GetDC(null) is the screen's.
WINAPI_EXPORT HDC WINAPI GetDC(HWND window);
// 1 when the context was the window's and is now released, else 0.
WINAPI_EXPORT int WINAPI ReleaseDC(HWND window, HDC dc);
// The window's rectangle in screen coordinates; FALSE for no window.
WINAPI_EXPORT BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
WINAPI_EXPORT int WINAPI GetSystemMetrics(int index);
// Source pixels outside the source's surface are not copied; destination
// pixels outside its surface are not written. FALSE for an unknown context
// or raster operation.
WINAPI_EXPORT BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, DWORD rop);
// Each destination pixel takes the source pixel it falls on (COLORONCOLOR);
// FALSE also for a size that is not positive.
WINAPI_EXPORT BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height,
                                     HDC source, int sourceX, int sourceY, int sourceWidth,
                                     int sourceHeight, DWORD rop);

// ---- Threads ----------------------------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID parameter);

WINAPI_EXPORT HANDLE WINAPI CreateThread(void* security, DWORD stackBytes,
                                         LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                                         DWORD flags, DWORD* threadId);
WINAPI_EXPORT DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WINAPI_EXPORT BOOL WINAPI CloseHandle(HANDLE handle);
WINAPI_EXPORT void WINAPI Sleep(DWORD milliseconds);

// ---- Popup menus ------------------------------------------------------------
// A menu holds items in order: strings with a command identifier, separators
// and submenus. A submenu appended to a menu belongs to it from then on and
// is destroyed with it. Positions count from 0.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

WINAPI_EXPORT HMENU WINAPI CreatePopupMenu();
// With MF_POPUP, `idOrSubmenu` is the submenu's handle; with MF_SEPARATOR the
// text is not read. FALSE for a handle that names no menu, and for a submenu
// that already belongs to a menu or would contain its parent.
WINAPI_EXPORT BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
// Destroys the menu and every submenu it holds.
WINAPI_EXPORT BOOL WINAPI DestroyMenu(HMENU menu);
WINAPI_EXPORT BOOL WINAPI IsMenu(HMENU menu);
// -1 for a handle that names no menu.
WINAPI_EXPORT int WINAPI GetMenuItemCount(HMENU menu);
// The command identifier of the item; 0 for a separator; 0xFFFFFFFF for a
// submenu or a position outside the menu.
WINAPI_EXPORT UINT WINAPI GetMenuItemID(HMENU menu, int position);
// Null unless the item at `position` is a submenu.
WINAPI_EXPORT HMENU WINAPI GetSubMenu(HMENU menu, int position);
// Copies the item's text (at most size - 1 characters and a terminator) and
// returns the characters copied; with a null buffer, returns the text's
// length. `flags`: MF_BYPOSITION, or MF_BYCOMMAND to find the item by its
// identifier, submenus included. 0 when there is no such item.
WINAPI_EXPORT int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int sizeBytes,
                                        UINT flags);
// The item's MF_ flags; a submenu's item count in bits 8 to 15 beside
// MF_POPUP. 0xFFFFFFFF when there is no such item.
WINAPI_EXPORT UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
// Takes an item out of the menu (MF_BYPOSITION, or MF_BYCOMMAND, submenus
// searched); a submenu's item is detached, not destroyed: the submenu
// belongs to no menu from then on. FALSE when there is no such item.
WINAPI_EXPORT BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags);
// A new menu made from menu resource `name` of `module` (a number, as
// MAKEINTRESOURCEA gives it): the template's items in order, each popup a
// submenu, an item without text a separator. Null without such a resource
// and for a template it cannot read whole.
WINAPI_EXPORT HMENU WINAPI LoadMenuA(HINSTANCE module, LPCSTR name);

// ---- Message boxes ----------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows `text` and waits for the user's answer: the identifier of the button
// pressed. `owner` may be null (a box of its own).
WINAPI_EXPORT int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Device-independent bitmaps ----------------------------------------------
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: the rows are stored top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// ---- Global memory ----------------------------------------------------------
// Blocks handed to the clipboard. A handle names the block; GlobalLock gives
// its address and counts the locks, GlobalUnlock counts them down.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// Null when the block cannot be had (a size of 0 included).
WINAPI_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
WINAPI_EXPORT LPVOID WINAPI GlobalLock(HGLOBAL block);
// TRUE while the block is still locked after this unlock.
WINAPI_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL block);
// Null when freed; the handle otherwise (an unknown handle).
WINAPI_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL block);
WINAPI_EXPORT DWORD WINAPI GlobalSize(HGLOBAL block);

// ---- The clipboard ----------------------------------------------------------
// One clipboard per process. A thread opens it (with or without an owner
// window), and while it is open no other thread, and no other program, can
// open it. Data put on it with SetClipboardData belongs to the clipboard
// from then on and is freed when the clipboard is emptied or the format is
// replaced.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_DIB = 8;

WINAPI_EXPORT BOOL WINAPI OpenClipboard(HWND owner);
WINAPI_EXPORT BOOL WINAPI CloseClipboard();
// Frees every format's data; the clipboard must be open.
WINAPI_EXPORT BOOL WINAPI EmptyClipboard();
// Needs no open clipboard.
WINAPI_EXPORT BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// The clipboard's block of `format`, or null; the clipboard must be open.
// The block stays the clipboard's.
WINAPI_EXPORT HANDLE WINAPI GetClipboardData(UINT format);
// The clipboard takes the block and returns its handle; null, and the block
// still the caller's, when the clipboard is not open.
WINAPI_EXPORT HANDLE WINAPI SetClipboardData(UINT format, HANDLE block);

#endif  // _WIN32
