/*
 * Turns finished runs into SVG text and, on request, into files. Two functions copy figures from
 * the run facts into a plot description and draw it at the asked width; the two writers save that
 * same text through one shared helper, so both report failure alike.
 */
#include "calkowanie/plot_output.hpp"

#include "file_output.hpp"
#include "plot_errors.hpp"
#include "plot_rectangles.hpp"

#include <filesystem>

namespace calkowanie {

namespace {

// A returned value means failure and holds the problem's text; empty means the file was written.
std::optional<std::string> write_picture(const std::string& file, const std::string& svg)
{
    std::string problem;
    // A narrow name is taken in the system's own encoding, as the
    // arguments come.
    if (!write_file_atomically(std::filesystem::path(file), svg, problem)) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace

std::string rectangles_picture(const run_facts& facts, const midpoint_run& run,
                               const std::optional<typed_limits>& typed, int width)
{
    rectangles_plot plot{run};
    plot.estimate = facts.estimate;
    plot.true_area = facts.area.to_double();
    plot.typed = typed;
    return rectangles_svg(plot, layout_of_width(width));
}

std::string errors_picture(const std::vector<run_facts>& rows,
                           const std::optional<typed_limits>& typed, int width)
{
    error_plot plot;
    plot.typed = typed;
    // front() needs a row; with none, both limits stay 0. The title's limits come from the first
    // row alone, so rows must share them.
    if (!rows.empty()) {
        plot.a = rows.front().a;
        plot.b = rows.front().b;
    }
    for (const run_facts& row : rows) {
        // Filled by position: all four are doubles, so swapping two would still compile and draw
        // each under the other's name.
        plot.rows.push_back({row.n, row.method_error(), row.rounding(), row.error()});
    }
    return errors_svg(plot, layout_of_width(width));
}

std::optional<std::string> write_rectangles_picture(const std::string& file,
                                                    const run_facts& facts,
                                                    const midpoint_run& run,
                                                    const std::optional<typed_limits>& typed)
{
    return write_picture(file, rectangles_picture(facts, run, typed));
}

std::optional<std::string> write_errors_picture(const std::string& file,
                                                const std::vector<run_facts>& rows,
                                                const std::optional<typed_limits>& typed)
{
    return write_picture(file, errors_picture(rows, typed));
}

}  // namespace calkowanie
