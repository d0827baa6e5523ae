#include "file_output.hpp"
#include "plot_errors.hpp"
#include "plot_rectangles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using namespace calkowanie;

namespace {

using attributes = std::map<std::string, std::string>;

// The attributes of one element's start tag: name="value" pairs.
attributes attributes_of(const std::string& tag)
{
    attributes values;
    for (std::size_t at = 0;;) {
        const auto equals = tag.find("=\"", at);
        if (equals == std::string::npos) {
            return values;
        }
        const auto name_start = tag.rfind(' ', equals) + 1;
        const auto value_end = tag.find('"', equals + 2);
        values[tag.substr(name_start, equals - name_start)] =
            tag.substr(equals + 2, value_end - equals - 2);
        at = value_end + 1;
    }
}

// The elements <tag .../> directly inside the group with the given id, each
// as its attributes; the plots write no nested groups there.  (Plain string
// search: std::regex recurses once a character and overflows the stack on
// a long path.)
std::vector<attributes> elements_in_group(const std::string& svg, const std::string& id,
                                          const std::string& tag)
{
    const auto start = svg.find("<g id=\"" + id + "\"");
    if (start == std::string::npos) {
        return {};
    }
    const auto end = svg.find("</g>", start);
    std::vector<attributes> found;
    for (auto at = svg.find("<" + tag + " ", start); at < end; at = svg.find("<" + tag + " ", at + 1)) {
        found.push_back(attributes_of(svg.substr(at, svg.find("/>", at) - at)));
    }
    return found;
}

double number(const attributes& element, const char* name)
{
    return std::stod(element.at(name));
}

rectangles_plot run(double a, double b, double n)
{
    rectangles_plot plot{midpoint_run(a, b, n)};
    plot.estimate = 1.0;
    plot.true_area = 1.0;
    return plot;
}

// Coordinates are written with two decimals.
constexpr double pixel_rounding = 0.011;

// Hand derivation for 0 .. 6.3 with 12 rectangles: h = 0.525, so rectangle k
// spans [0.525 k, 0.525 (k + 1)] around 0.2625 + 0.525 k, and the last one
// ends at b.  The x axis maps [0, 6.3] onto 720 pixels from 70: 60 pixels a
// rectangle, the left edges at 70 + 60 k.  The range holds a crest, so the y
// axis runs from 0 to 1.1 over 340 pixels upwards from 430.
TEST(RectanglesPlot, SmallRunHasOneRectangleASampleWhereTheLoopPutsIt)
{
    const std::string svg = rectangles_svg(run(0, 6.3, 12));
    const auto rectangles = elements_in_group(svg, "rectangles", "rect");
    const auto samples = elements_in_group(svg, "samples", "circle");
    ASSERT_EQ(rectangles.size(), 12u);
    ASSERT_EQ(samples.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const double height = std::fabs(std::sin(0.2625 + 0.525 * k)) * 340 / 1.1;
        EXPECT_NEAR(number(rectangles[k], "x"), 70 + 60 * k, pixel_rounding);
        EXPECT_NEAR(number(rectangles[k], "width"), 60, pixel_rounding);
        EXPECT_NEAR(number(rectangles[k], "y"), 430 - height, pixel_rounding);
        EXPECT_NEAR(number(rectangles[k], "height"), height, pixel_rounding);
        EXPECT_NEAR(number(samples[k], "cx"), 100 + 60 * k, pixel_rounding);
        EXPECT_NEAR(number(samples[k], "cy"), 430 - height, pixel_rounding);
    }
    EXPECT_NE(svg.find(">π</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3π/2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">2π</text>"), std::string::npos);
    EXPECT_EQ(svg.find("pokazane jako pas"), std::string::npos);
    // The last edge is b up to the rounding of the points: nothing to mark.
    EXPECT_EQ(svg.find(">b = "), std::string::npos);
}

// A count of 0.8 on [0, 4] gives h = 5: one rectangle around 2.5 that
// overhangs b by 1, so the x axis runs to 5 and the rectangle fills it.
TEST(RectanglesPlot, AxisReachesARectangleThatOverhangsTheEnd)
{
    const std::string svg = rectangles_svg(run(0, 4, 0.8));
    const auto rectangles = elements_in_group(svg, "rectangles", "rect");
    EXPECT_NE(svg.find(">b = 4</text>"), std::string::npos);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_NEAR(number(rectangles[0], "x"), 70, pixel_rounding);
    EXPECT_NEAR(number(rectangles[0], "width"), 720, pixel_rounding);
}

// 10^8 rectangles of 7.2e-6 pixels: a band whose top in each pixel column is
// |sin| at the column's middle (the rectangles there are far narrower than
// the 2 decimals written), and a file of a fixed size.
TEST(RectanglesPlot, HugeCountIsABandThatFollowsTheTops)
{
    const std::string svg = rectangles_svg(run(0, 6.3, 1e8));
    EXPECT_LT(svg.size(), 300'000u);
    EXPECT_NE(svg.find("prostokąty węższe niż 2 piksele: pokazane jako pas"), std::string::npos);
    EXPECT_TRUE(elements_in_group(svg, "rectangles", "rect").empty());
    const auto band = elements_in_group(svg, "band", "path");
    ASSERT_EQ(band.size(), 1u);
    // Each column is "V<top>H<right edge>".
    const std::string d = band[0].at("d");
    int columns = 0;
    for (auto v = d.find('V'); v != std::string::npos; v = d.find('V', v + 1)) {
        const auto h = d.find_first_not_of("0123456789.", v + 1);
        if (d[h] != 'H') {
            continue;  // the way down to the axis at the end
        }
        const double top = std::stod(d.substr(v + 1, h - v - 1));
        const double right = std::stod(d.substr(h + 1));
        const double middle = (right - 0.5 - 70) / 720 * 6.3;
        EXPECT_NEAR(top, 430 - std::fabs(std::sin(middle)) * 340 / 1.1, pixel_rounding)
            << "column ending at " << right;
        ++columns;
    }
    EXPECT_EQ(columns, 720);
}

struct odd_run {
    const char* what;
    double a, b, n;
    std::size_t rectangles;
    const char* note;  // part of a note the picture must carry, or ""
};

const odd_run odd_runs[] = {
    {"reversed limits", 3, 0, 10, 0, "brak prostokątów"},
    {"equal limits", 2, 2, 10, 0, "brak prostokątów"},
    {"count zero", 0, 3, 0, 0, "brak prostokątów"},
    {"negative count", 0, 3, -4, 0, "brak prostokątów"},
    {"both reversed", 3, 0, -4, 0, "brak prostokątów"},
    {"count below one", 0, 3, 0.5, 0, "brak prostokątów"},
    {"fractional count", 0, 5, 2.5, 2, ""},
    {"limits far from zero", 1e17, 1e17 + 1024, 4, 4, ""},
    // The step 16/3 is lost beside 1e17: the loop stands still.
    {"step lost in rounding", 1e17, 1e17 + 16, 3, 1, "krok ginie w zaokrągleniu"},
    {"many periods", 0, 1000, 100, 100, ""},
    {"limits far apart", -1e307, 1e307, 10, 10, ""},
    // b - a overflows: the step is infinite and the loop visits no point.
    {"limits near the largest double", -1e308, 1e308, 10, 0, "brak prostokątów"},
};

TEST(RectanglesPlot, OddRunsGiveAPictureWithTheirRectanglesAndNotes)
{
    for (const odd_run& c : odd_runs) {
        SCOPED_TRACE(c.what);
        const std::string svg = rectangles_svg(run(c.a, c.b, c.n));
        EXPECT_EQ(elements_in_group(svg, "rectangles", "rect").size(), c.rectangles);
        EXPECT_NE(svg.find(c.note), std::string::npos);
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.find("inf"), std::string::npos);
        EXPECT_LT(svg.size(), 300'000u);
    }
}

TEST(RectanglesPlot, TitleNamesTheRunAndEscapesNothingItNeedNot)
{
    rectangles_plot plot = run(0, 6.3, 12);
    plot.estimate = 4.046094995;
    plot.true_area = 4.000141364;
    const std::string svg = rectangles_svg(plot);
    EXPECT_NE(svg.find("od 0 do 6.3, n = 12"), std::string::npos);
    EXPECT_NE(svg.find("przybliżenie = 4.046094995"), std::string::npos);
    EXPECT_NE(svg.find("pole dokładne = 4.000141364"), std::string::npos);
    EXPECT_NE(svg.find("y = |sin x|"), std::string::npos);
}

// Method errors 0.1 n^-2 lie exactly on the rule's slope: every marker must
// sit on the guide line, whatever the sign of the error.
TEST(ErrorsPlot, ErrorsOfTheRulesOrderLieOnTheGuide)
{
    error_plot plot{0, 3, {}, {}};
    for (int k = 0; k <= 8; ++k) {
        const double n = std::pow(10.0, k);
        const double rounding = k == 2 ? 0.0 : 1e-17 * n;  // one zero: left out
        plot.rows.push_back({n, (k % 2 ? -0.1 : 0.1) / (n * n), rounding});
    }
    const std::string svg = errors_svg(plot);
    const auto markers = elements_in_group(svg, "method-error", "circle");
    EXPECT_EQ(elements_in_group(svg, "rounding", "rect").size(), 8u);
    ASSERT_EQ(markers.size(), 9u);
    const auto guide = elements_in_group(svg, "slope-guide", "line");
    ASSERT_EQ(guide.size(), 1u);
    const double x1 = number(guide[0], "x1"), y1 = number(guide[0], "y1");
    const double x2 = number(guide[0], "x2"), y2 = number(guide[0], "y2");
    for (const auto& m : markers) {
        const double x = number(m, "cx");
        EXPECT_NEAR(number(m, "cy"), y1 + (y2 - y1) * (x - x1) / (x2 - x1), 0.05) << "at x " << x;
    }
    // Equal steps in the count: one decade each.
    EXPECT_NEAR(number(markers[1], "cx") - number(markers[0], "cx"),
                number(markers[8], "cx") - number(markers[7], "cx"), pixel_rounding);
    EXPECT_NE(svg.find("pominięte zera: zaokrąglenie przy n = 100"), std::string::npos);
    // 1e-17 n against 0.1 n^-2: equal at n = 10^(16/3), so larger from 1e6 on.
    EXPECT_NE(svg.find("od n = 1e6 przeważa zaokrąglenie"), std::string::npos);
}

TEST(ErrorsPlot, NothingToShowStillGivesAxesAndSaysSo)
{
    for (const auto& rows : {std::vector<error_row>{}, std::vector<error_row>{{1, 0, 0}, {10, 0, NAN}}}) {
        const std::string svg = errors_svg({0, 3, rows, {}});
        EXPECT_NE(svg.find("brak wartości do pokazania"), std::string::npos);
        EXPECT_TRUE(elements_in_group(svg, "method-error", "circle").empty());
        EXPECT_EQ(svg.find("nan"), std::string::npos);
    }
}

std::vector<std::string> labels(const std::vector<axis_tick>& ticks)
{
    std::vector<std::string> found;
    for (const axis_tick& tick : ticks) {
        found.push_back(tick.label + (tick.superscript.empty() ? "" : "^" + tick.superscript));
    }
    return found;
}

using labels_list = std::vector<std::string>;

TEST(AxisTicks, MultiplesOfPiWhereTheRangeIsAFewPeriods)
{
    EXPECT_EQ(labels(pi_ticks(0, 6.3)), (labels_list{"0", "π/2", "π", "3π/2", "2π"}));
    EXPECT_EQ(labels(pi_ticks(-4, 4)), (labels_list{"-π", "-π/2", "0", "π/2", "π"}));
    EXPECT_EQ(labels(pi_ticks(1, 20)), (labels_list{"π", "2π", "3π", "4π", "5π", "6π"}));
    EXPECT_EQ(labels(pi_ticks(0, 40)), (labels_list{"0", "2π", "4π", "6π", "8π", "10π", "12π"}));
    EXPECT_TRUE(pi_ticks(0, 3).empty());        // less than a period: round numbers
    EXPECT_TRUE(pi_ticks(0, 1000).empty());     // too many periods
    EXPECT_TRUE(pi_ticks(1e6, 1e6 + 6).empty());  // "318310π" says nothing
    EXPECT_EQ(pi_ticks(0, 6.3)[4].value, 2 * std::numbers::pi);
}

TEST(AxisTicks, RoundStepsAndDecades)
{
    EXPECT_EQ(labels(round_ticks(0, 1.1, 6)), (labels_list{"0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
    EXPECT_EQ(labels(round_ticks(0, 3, 8)), (labels_list{"0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}));
    EXPECT_EQ(labels(round_ticks(-1000, 1000, 4)), (labels_list{"-1000", "-500", "0", "500", "1000"}));
    EXPECT_EQ(labels(round_ticks(1e6, 1e6 + 20, 8)),
              (labels_list{"1000000", "1000005", "1000010", "1000015", "1000020"}));
    EXPECT_TRUE(round_ticks(1, 1, 8).empty());
    // Near the subnormals, numbers rather than 310 decimals.
    EXPECT_EQ(labels(round_ticks(0, 1e-310, 2)), (labels_list{"0", "5e-311", "1e-310"}));
    EXPECT_EQ(labels(decade_ticks(-2, 1, 12)), (labels_list{"10^-2", "10^-1", "10^0", "10^1"}));
    // More decades than labels: every second one labelled, all ticked.
    const auto thinned = decade_ticks(-17, 0, 12);
    EXPECT_EQ(thinned.size(), 18u);
    EXPECT_EQ(thinned[0].superscript, "-17");
    EXPECT_EQ(thinned[1].label, "");
    EXPECT_EQ(thinned[2].superscript, "-15");
}

TEST(SvgText, NumbersAndEscapesKeepTheDocumentWellFormed)
{
    EXPECT_EQ(svg_number(12.5), "12.5");
    EXPECT_EQ(svg_number(3.0), "3");
    EXPECT_EQ(svg_number(0.126), "0.13");
    EXPECT_EQ(svg_number(-0.001), "0");
    EXPECT_EQ(svg_number(1e300), "1000000");
    EXPECT_EQ(svg_number(std::nan("")), "0");
    EXPECT_EQ(svg_escape("a<b & \"c\" > 'd'\x01"), "a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;?");
    EXPECT_EQ(label_number(1e8), "1e8");
    EXPECT_EQ(label_number(6.3), "6.3");
    EXPECT_EQ(label_number(-2.5e-17), "-2.5e-17");
    EXPECT_EQ(label_number(4.046094995123, 10), "4.046094995");
}

class FileOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory_ = std::filesystem::temp_directory_path() /
                     ("calkowanie_plot_test_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path directory_;
};

TEST_F(FileOutput, ReplacesAnExistingFileWhole)
{
    const auto path = directory_ / "wykres.svg";
    std::ofstream(path) << std::string(10000, 'x');
    std::string error;
    ASSERT_TRUE(write_file_atomically(path, "<svg/>\n", error)) << error;
    EXPECT_EQ(read(path), "<svg/>\n");
    EXPECT_EQ(names(), std::vector<std::string>{"wykres.svg"});
}

TEST_F(FileOutput, FailureLeavesNothingBehindAndNamesTheFile)
{
    struct failing_case {
        std::filesystem::path path;
        std::string reason;
    };
    std::filesystem::create_directory(directory_ / "katalog");
    const failing_case cases[] = {
        {directory_ / "nie_ma" / "wykres.svg", "nie ma takiego katalogu"},
        {directory_ / "katalog", "to jest katalog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(write_file_atomically(c.path, "<svg/>\n", error));
        EXPECT_EQ(error, "blad: nie mozna zapisac pliku \"" + c.path.string() + "\": " + c.reason);
        EXPECT_EQ(names(), std::vector<std::string>{"katalog"});
        EXPECT_TRUE(std::filesystem::is_empty(directory_ / "katalog"));
    }
}

}  // namespace

namespace {

// The log-log picture draws what the estimate is off, |estimate - area|, as
// well as its two parts: a band with a disc at each row whose total is not
// zero, drawn before (under) the parts, so that they keep their colours; the
// legend shows the band as a band.
TEST(ErrorsPicture, DrawsTheTotalErrorUnderItsParts)
{
    const std::vector<error_row> rows{{1, 1.0, 1e-17, 1.0}, {10, 1e-2, 1e-16, 1e-2},
                                      {100, 1e-4, -1e-15, 1e-4}, {1000, 1e-6, 0, 0}};
    const std::string svg = errors_svg({0, 3, rows, std::nullopt});
    const auto total = elements_in_group(svg, "total-error", "circle");
    EXPECT_EQ(total.size(), 3u);
    const auto band = elements_in_group(svg, "total-error", "polyline");
    ASSERT_EQ(band.size(), 1u);
    EXPECT_LT(std::stod(band[0].at("stroke-opacity")), 1.0);
    EXPECT_LT(svg.find("id=\"total-error\""), svg.find("id=\"method-error\""));
    EXPECT_LT(svg.find("id=\"total-error\""), svg.find("id=\"rounding\""));
    // The legend's entry for the total: a broad line before its label.
    const auto label = svg.find(">razem |wynik − pole|</text>");
    ASSERT_NE(label, std::string::npos);
    const auto symbol = svg.rfind("<line ", label);
    ASSERT_NE(symbol, std::string::npos);
    EXPECT_NE(svg.substr(symbol, label - symbol).find("stroke-width=\"10\""), std::string::npos);
    EXPECT_NE(svg.find(">nachylenie h²</text>"), std::string::npos);
}

// Texts are UTF-8 with the real letters, laid out by letters, not bytes;
// a limit typed in pi shows π.
TEST(PicturesText, PolishLettersAndPi)
{
    EXPECT_EQ(text_width("łąka π", 10), text_width("laka p", 10));
    rectangles_plot plot = run(0, std::numbers::pi, 4);
    plot.typed = typed_limits{"0", "PI"};
    const std::string svg = rectangles_svg(plot);
    EXPECT_NE(svg.find("Metoda prostokątów (punkt środkowy): y = |sin x| od 0 do π (3.141592653589793)"),
              std::string::npos);
    EXPECT_NE(svg.find(">punkty środkowe</text>"), std::string::npos);
    const std::string errors = errors_svg({0, 1, {{1, 1e-2, 1e-17, 1e-2}}, std::nullopt});
    EXPECT_NE(errors.find("Błąd metody i zaokrąglenia pętli"), std::string::npos);
    EXPECT_NE(errors.find(">liczba przedziałów n</text>"), std::string::npos);
    // The counts of the table in the second line: each of a short table's.
    const auto table = [](std::vector<double> counts) {
        std::vector<error_row> rows;
        for (const double n : counts) {
            rows.push_back({n, 1 / (n * n), 1e-17 * n, 1 / (n * n)});
        }
        return errors_svg({0, 1, rows, std::nullopt});
    };
    EXPECT_NE(table({1, 7}).find(">n = 1, 7 (obie osie logarytmiczne)<"), std::string::npos);
    EXPECT_NE(table({1, 10, 25}).find(">n = 1, 10, 25 (obie"), std::string::npos);
    EXPECT_NE(table({1, 10, 100, 1e3, 2e3}).find(">n = 1, 10, …, 2000 (obie"), std::string::npos);
}

}  // namespace

namespace {

// Every font-size the picture sets, and the svg element's width.
std::vector<double> font_sizes(const std::string& svg)
{
    std::vector<double> sizes;
    for (auto at = svg.find("font-size=\""); at != std::string::npos;
         at = svg.find("font-size=\"", at + 1)) {
        sizes.push_back(std::stod(svg.substr(at + 11)));
    }
    return sizes;
}

double svg_width(const std::string& svg)
{
    return std::stod(svg.substr(svg.find(" width=\"", svg.find("<svg")) + 8));
}

}  // namespace

// A picture drawn for a page's narrow box keeps every letter at 12 px or
// more (a long title is wrapped, not shrunk) and its data span the width
// left between the console's margins: at 285 px the rectangles' area is
// 285 - 70 - 30 = 185 pixels, so 12 rectangles over [0, 6.3] are 185 / 12
// wide each.
TEST(NarrowPictures, KeepTheirLettersAndFitTheirWidth)
{
    const std::string long_limit = "123456789pi/7";
    for (const int width : {narrowest_picture, 285, 400, 1050}) {
        const picture_layout page = layout_of_width(width);
        rectangles_plot titled = run(0.1234567890123456, 55407110.5, 1000);
        titled.typed = typed_limits{"0.1234567890123456", long_limit};
        error_plot errors{0, 3, {}, {}};
        for (int k = 0; k <= 8; ++k) {
            const double n = std::pow(10.0, k);
            errors.rows.push_back({n, 0.1 / (n * n), 1e-17 * n, 0.1 / (n * n) + 1e-17 * n});
        }
        const std::string pictures[] = {rectangles_svg(run(0, 6.3, 12), page),
                                        rectangles_svg(run(0, 6.3, 1e8), page),
                                        rectangles_svg(titled, page), errors_svg(errors, page)};
        for (const std::string& svg : pictures) {
            EXPECT_EQ(svg_width(svg), width);
            for (const double size : font_sizes(svg)) {
                EXPECT_GE(size, 12) << "at " << width << " px";
            }
        }
        const auto rectangles = elements_in_group(pictures[0], "rectangles", "rect");
        ASSERT_EQ(rectangles.size(), 12u);
        EXPECT_NEAR(number(rectangles[0], "x"), 70, pixel_rounding);
        EXPECT_NEAR(number(rectangles[11], "x") + number(rectangles[11], "width"), width - 30,
                    2 * pixel_rounding);
        EXPECT_NEAR(number(rectangles[5], "width"), (width - 100) / 12.0, 2 * pixel_rounding);
    }
    // Outside the widths a picture can take.
    EXPECT_EQ(layout_of_width(10).width, narrowest_picture);
    EXPECT_EQ(layout_of_width(0).width, picture_width);
    EXPECT_EQ(rectangles_svg(run(0, 6.3, 12), layout_of_width(0)), rectangles_svg(run(0, 6.3, 12)));
}

// Fewer ticks on a narrow axis: no two labels closer than the letters need.
TEST(NarrowPictures, TicksThinOutWithTheWidth)
{
    const auto x_labels = [](const std::string& svg) {
        // The x labels are the middle-anchored texts of the labels' group.
        const auto start = svg.find("<g fill=\"#222222\" font-size=\"12\">");
        const auto end = svg.find("</g>", start);
        std::vector<double> xs;
        for (auto at = svg.find("<text ", start); at < end; at = svg.find("<text ", at + 1)) {
            const attributes a = attributes_of(svg.substr(at, svg.find('>', at) - at));
            if (a.count("text-anchor") && a.at("text-anchor") == "middle") {
                xs.push_back(number(a, "x"));
            }
        }
        return xs;
    };
    for (const auto& [a, b] : {std::pair{0.0, 6.3}, std::pair{0.0, 40.0}, std::pair{0.0, 1000.0},
                               std::pair{-4.0, 4.0}}) {
        const std::vector<double> wide = x_labels(rectangles_svg(run(a, b, 7)));
        const std::vector<double> narrow = x_labels(rectangles_svg(run(a, b, 7), layout_of_width(285)));
        EXPECT_LE(narrow.size(), wide.size());
        ASSERT_GE(narrow.size(), 2u) << a << " to " << b;
        for (std::size_t i = 1; i < narrow.size(); ++i) {
            EXPECT_GE(narrow[i] - narrow[i - 1], 45) << a << " to " << b;
        }
    }
}
