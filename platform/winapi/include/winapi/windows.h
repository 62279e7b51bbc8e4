// The few Windows calls the plug-in, mmfs2 and the host make, with the
// Windows names, types and calling convention. On Windows the real
// <windows.h> stands here; on Linux libwinapi implements them.
#pragma once

#include <cstdint>

#define WINAPI __attribute__((stdcall))
#define WINAPI_EXPORT extern "C" __attribute__((visibility("default")))

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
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

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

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
constexpr WORD RT_BITMAP = 2;
constexpr WORD RT_STRING = 6;
constexpr WORD RT_RCDATA = 10;
constexpr WORD RT_VERSION = 16;

struct Win32Resource {
    WORD type;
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
// the last load calls DllMain with DLL_PROCESS_DETACH.
WINAPI_EXPORT HMODULE WINAPI LoadLibraryA(LPCSTR path);
WINAPI_EXPORT BOOL WINAPI FreeLibrary(HMODULE module);
WINAPI_EXPORT void* WINAPI GetProcAddress(HMODULE module, LPCSTR name);
WINAPI_EXPORT HRSRC WINAPI FindResourceA(HMODULE module, UINT id, UINT type);
WINAPI_EXPORT DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
WINAPI_EXPORT HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
WINAPI_EXPORT LPVOID WINAPI LockResource(HGLOBAL data);
// Copies string resource `id` into `buffer` (truncated to size - 1 bytes plus
// a terminator); returns the number of characters copied, 0 when absent.
WINAPI_EXPORT int WINAPI LoadStringA(HMODULE module, UINT id, LPSTR buffer, int sizeBytes);

// ---- Fonts ------------------------------------------------------------------
constexpr int LOGPIXELSY = 90;

WINAPI_EXPORT HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description);
WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object);
// For a font: copies its LOGFONTA into `out`; returns the bytes copied.
WINAPI_EXPORT int WINAPI GetObjectA(HGDIOBJ object, int sizeBytes, LPVOID out);
WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC dc, int index);
WINAPI_EXPORT int WINAPI MulDiv(int number, int numerator, int denominator);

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
