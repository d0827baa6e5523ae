// The console's JSON of runs, as texts for a caller that is not the console.
#include "calkowanie/table_run.hpp"

#include "report.hpp"
#include "rules_report.hpp"

#include <sstream>

namespace calkowanie {

std::string run_json(const run_facts& facts, const std::array<rule_result, 5>* rules,
                     const loop_steps* steps)
{
    std::ostringstream out;
    write_run_json(out, facts, report_style{number_format{}, true, std::nullopt}, std::nullopt,
                   run_extras_json(rules, steps));
    std::string text = out.str();
    text.pop_back();  // the line's end
    return text;
}

std::string table_json(const std::vector<run_facts>& rows)
{
    std::ostringstream out;
    write_table_json(out, rows);
    return out.str();
}

std::string rule_shapes_picture(const run_facts& facts, const std::array<rule_result, 5>& rules,
                                const std::optional<typed_limits>& typed,
                                std::optional<rule> only, int width)
{
    rule_shapes_plot plot = rule_shapes_of(facts.a, facts.b, facts.n, rules, typed);
    plot.only = only;
    plot.width = width;
    return rule_shapes_svg(plot);
}

}  // namespace calkowanie
