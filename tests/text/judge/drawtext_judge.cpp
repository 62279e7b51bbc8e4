// The Windows side of the layout cases: runs each case of a case file through
// the real DrawTextA (under Wine on the build machine) and prints what it
// decided in the format that text_layout_cases prints for Kanvo's layout, so
// the two outputs can be compared line for line.
//
//   drawtext_judge.exe CASES FONT_DIR > out.txt
//
// The fonts of FONT_DIR are added privately, and the Windows face names of the
// cases are asked for under the names of those files' families (Arial as
// Liberation Sans, ...), so both sides lay out with the same font files.
// Where each line is drawn comes from an enhanced metafile that records the
// ExtTextOutW calls DrawText makes (and the lines of a prefix underscore).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../layout_case_format.h"

namespace {

const char* FamilyOfFace(const std::string& face) {
    if (_stricmp(face.c_str(), "Arial") == 0) return "Liberation Sans";
    if (_stricmp(face.c_str(), "Times New Roman") == 0) return "Liberation Serif";
    if (_stricmp(face.c_str(), "Courier New") == 0) return "Liberation Mono";
    return face.c_str();
}

struct Recorded {
    std::vector<layout_cases::DrawnLine> lines;
    std::vector<layout_cases::Underscore> underscores;
    POINT pen{0, 0};
};

int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& out = *reinterpret_cast<Recorded*>(data);
    if (record->iType == EMR_EXTTEXTOUTW) {
        auto text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const EMRTEXT& t = text->emrtext;
        const auto chars =
            reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(record) + t.offString);
        std::string bytes;
        for (DWORD i = 0; i < t.nChars; ++i) {
            char c = '?';
            BOOL unmapped = FALSE;
            WideCharToMultiByte(1252, 0, &chars[i], 1, &c, 1, nullptr, &unmapped);
            bytes += c;
        }
        layout_cases::DrawnLine line;
        line.x = t.ptlReference.x;
        line.y = t.ptlReference.y;
        line.clipped = (t.fOptions & ETO_CLIPPED) != 0;
        line.text = bytes;
        out.lines.push_back(line);
    } else if (record->iType == EMR_MOVETOEX) {
        auto move = reinterpret_cast<const EMRMOVETOEX*>(record);
        out.pen = {move->ptl.x, move->ptl.y};
    } else if (record->iType == EMR_LINETO) {
        auto to = reinterpret_cast<const EMRLINETO*>(record);
        out.underscores.push_back({out.pen.x, to->ptl.x, out.pen.y});
        out.pen = {to->ptl.x, to->ptl.y};
    } else if (getenv("JUDGE_DEBUG"))
        fprintf(stderr, "record %lu\n", record->iType);
    return 1;
}

HFONT MakeFont(const layout_cases::Case& c) {
    LOGFONTA lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = BYTE(c.italic);
    lf.lfCharSet = DEFAULT_CHARSET;
    strncpy(lf.lfFaceName, FamilyOfFace(c.face), LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: drawtext_judge CASES FONT_DIR\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" as it is, as on the Linux side
    std::string dir = argv[2];
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*.ttf").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do AddFontResourceExA((dir + "\\" + found.cFileName).c_str(), FR_PRIVATE, nullptr);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }

    std::vector<layout_cases::Case> cases;
    std::string error;
    if (!layout_cases::ReadCaseFile(argv[1], cases, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    for (const layout_cases::Case& c : cases) {
        HFONT font = MakeFont(c);
        layout_cases::Result result;
        result.number = c.number;

        HGDIOBJ old = SelectObject(memory, font);
        RECT calc = {c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
        std::string text = c.text;
        result.calcHeight = DrawTextA(memory, text.c_str(), -1, &calc, c.flags | DT_CALCRECT);
        result.calc = {calc.left, calc.top, calc.right, calc.bottom};
        SelectObject(memory, old);

        HDC record = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
        old = SelectObject(record, font);
        RECT draw = {c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
        result.drawHeight = DrawTextA(record, text.c_str(), -1, &draw, c.flags);
        SelectObject(record, old);
        HENHMETAFILE metafile = CloseEnhMetaFile(record);
        Recorded recorded;
        EnumEnhMetaFile(nullptr, metafile, Record, &recorded, nullptr);
        DeleteEnhMetaFile(metafile);
        result.lines = recorded.lines;
        result.underscores = recorded.underscores;
        DeleteObject(font);
        fputs(layout_cases::FormatResult(result).c_str(), stdout);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 0;
}
