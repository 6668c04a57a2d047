#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

// A content-stream filter that turns colour operators into grey ones: "rg"
// and "RG" (DeviceRGB), "k" and "K" (DeviceCMYK) become "g" and "G" with the
// colour's luminance; a "cs" or "CS" that selects DeviceRGB, DeviceCMYK or a
// resource colour space of three or four components becomes DeviceGray, and
// the "sc", "scn", "SC" and "SCN" that follow it take one grey component.
// Everything else passes unchanged (inline images, shadings and patterns
// among them).
class GrayColorTokenFilter final : public QPDFObjectHandle::TokenFilter
{
public:
    // The components of the content's named colour spaces (the resources'
    // /ColorSpace entries, "/CS0" → 3), for the ones it can make grey.
    explicit GrayColorTokenFilter(std::map<std::string, int> namedSpaces);

    // The named colour spaces of a page's or form's resources that have
    // three (RGB) or four (CMYK) components.
    static std::map<std::string, int> colorSpaces(QPDFObjectHandle resources);
    // The components of a colour space object: 1, 3 or 4; 0 for any other.
    static int components(QPDFObjectHandle colorSpace);

    // Luminance of RGB and CMYK components (0 to 1).
    static double grayOfRGB(double red, double green, double blue);
    static double grayOfCMYK(double cyan, double magenta, double yellow, double black);

    void handleToken(QPDFTokenizer::Token const& token) override;
    void handleEOF() override;

private:
    struct State final
    {
        int fillComponents = 1;
        int strokeComponents = 1;
    };

    void handleOperator(QPDFTokenizer::Token const& token);
    void writePending();
    void writeGray(double gray, const char* operatorName);

    std::map<std::string, int> m_namedSpaces;
    std::vector<QPDFTokenizer::Token> m_pending;
    std::vector<State> m_savedStates;
    State m_state;
};
