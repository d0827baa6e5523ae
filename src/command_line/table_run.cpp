// The console's JSON of runs, as texts for a caller that is not the console.
#include "calkowanie/table_run.hpp"

#include "report.hpp"

#include <sstream>

namespace calkowanie {

std::string run_json(const run_facts& facts)
{
    std::ostringstream out;
    write_run_json(out, facts, report_style{number_format{}, true, std::nullopt}, std::nullopt);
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

}  // namespace calkowanie
