#pragma once

// Text exports of the CIS K40 crystal imaging system: named sets of measured points, each with
// the optical axis of one crystal (bearing and latitude, in degrees).
//
//     [pointset]
//     name=Probe 12
//     selected=TRUE
//     101 57 123.4 35.6 54.4 210 3 2
//
// A set starts at a line that is exactly "[pointset]", "[areaset]" or "[pointpairset]" and ends
// at the first empty line. Nothing is raised for bad content: lines are ignored or marked invalid.

#include "Mathematik/Linear.h"
#include "Mathematik/Object.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TParseData : public TObject
{
public:
    const char* ClassName() const override { return "TParseData"; }

    // Eight values separated by single blanks: X, Y (integers), Bearing, Latitude, Colatitude
    // (decimals with "." or ","), Retardation, RetardationQuality, GeometricQuality (integers);
    // text behind the eighth is ignored. A value that does not convert is 0 and makes the line
    // invalid, and so do fewer than eight values (an empty value between two blanks included).
    // The decimal mark is that of ASettings: the locale is asked once for many lines.
    void Parse(std::string_view ALine, const TFormatSettings& ASettings = LocaleFormatSettings());

    std::int32_t X() const { return FX; }
    std::int32_t Y() const { return FY; }
    double Bearing() const { return FBearing; }
    double Latitude() const { return FLatitude; }
    double Colatitude() const { return FColatitude; }
    std::int32_t Retardation() const { return FRetardation; }
    std::int32_t RetardationQuality() const { return FRetardationQuality; }
    std::int32_t GeometricQuality() const { return FGeometricQuality; }
    bool Valid() const { return FValid; }

    // The axis as a line: bearing as azimuth, latitude as plunge.
    TLinear Linear() const { return TLinear::Create(FBearing, FLatitude); }
    // The line of the text it was read from, counted from 1; 0 when not known.
    std::int64_t Line() const { return FLine; }
    void SetLine(std::int64_t AValue) { FLine = AValue; }

private:
    std::int32_t FX = 0;
    std::int32_t FY = 0;
    double FBearing = 0.0;
    double FLatitude = 0.0;
    double FColatitude = 0.0;
    std::int32_t FRetardation = 0;
    std::int32_t FRetardationQuality = 0;
    std::int32_t FGeometricQuality = 0;
    bool FValid = true;
    std::int64_t FLine = 0;
};

class TParseSet : public TObject
{
public:
    const char* ClassName() const override { return "TParseSet"; }

    // Reads the set's body from line AIndex on (the line after its header) and leaves AIndex at
    // the empty line that ends it, or at the line count. "name=" gives the name, "selected="
    // the checked state ("WAHR" or "TRUE" in any case), a line starting with a digit a point;
    // every other line is ignored, a following set header included.
    void Parse(const std::vector<std::string>& ALines, std::size_t& AIndex);
    // One line of the body: false for the empty line that ends the set, which it does not read.
    // ALineNumber (from 1) goes to a point read from it, read with ASettings' decimal mark.
    bool ParseLine(std::string_view ALine, std::int64_t ALineNumber = 0,
                   const TFormatSettings& ASettings = LocaleFormatSettings());

    const std::string& Name() const { return FName; }
    bool Checked() const { return FChecked; }
    // In line order, invalid lines included.
    const std::vector<std::unique_ptr<TParseData>>& Data() const { return FData; }
    // False as soon as one data line is invalid.
    bool Valid() const { return FValid; }

private:
    std::string FName;
    bool FChecked = false;
    std::vector<std::unique_ptr<TParseData>> FData;
    bool FValid = true;
};

class TCISK40Parser : public TObject
{
public:
    const char* ClassName() const override { return "TCISK40Parser"; }

    // Reads the export's sets, appended in file order. A file that cannot be read raises
    // EFOpenError, one that does not decode ETextDecodeError. As long work it says how far it is
    // and stops on a cancel (ECancelled), at the latest every 65,536 lines. Numbers are read in
    // the format of ASettings, which long work asks of the locale before it starts.
    void Parse(const std::string& AFileName, const TFormatSettings& ASettings = LocaleFormatSettings());
    // The same on a text already read and decoded; its lines are read where they are.
    void ParseText(std::string_view AText, const TFormatSettings& ASettings = LocaleFormatSettings());
    // The same on lines already read.
    void ParseLines(const std::vector<std::string>& ALines);

    const std::vector<std::unique_ptr<TParseSet>>& List() const { return FList; }
    // The file the last Parse read, for messages about its lines; empty for a text.
    const std::string& FileName() const { return FFileName; }

private:
    // The walk over the lines: a set header opens a set, which reads the lines up to its empty
    // line; other lines outside a set are passed over.
    void TakeLine(std::string_view ALine);

    std::vector<std::unique_ptr<TParseSet>> FList;
    // The set reading lines, during a parse.
    TParseSet* FOpenSet = nullptr;
    // The line TakeLine has, counted from 1.
    std::int64_t FLineNumber = 0;
    // The locale's number format, asked once per parse.
    TFormatSettings FSettings;
    std::string FFileName;
};
