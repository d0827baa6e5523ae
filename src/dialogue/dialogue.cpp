#include "calkowanie/dialogue.hpp"

#include "calkowanie/answer.hpp"
#include "calkowanie/calkowanie.hpp"
#include "calkowanie/console_streams.hpp"
#include "calkowanie/messages.hpp"
#include "calkowanie/pause.hpp"
#include "calkowanie/progress_line.hpp"
#include "calkowanie/quiet_keyboard.hpp"
#include "calkowanie/run_refusal.hpp"
#include "calkowanie/words_left.hpp"

#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace calkowanie {

namespace {

struct question {
    const char* text;
    // How the answer is named when it has to be refused.
    messages::asked name;
};

constexpr question questions[] = {
    {"od ktorego miejsca chcesz calkowac?\n", messages::asked::lower_limit},
    {"do ktorego miejsca chcesz calkowac?\n", messages::asked::upper_limit},
    {"podaj na ile przedialow ma byc podzielona funkcja (dokladnosc calkowania)\n",
     messages::asked::count},
};

constexpr std::size_t upper_limit_question = 1;

int fail(const std::string& message)
{
    std::cerr << message << '\n';
    pause_before_exit(pause_after::error);
    return 1;
}

// Each question's answer is refused at that question: the limits as soon as
// both are known, so that nobody types a count for a range that has no area.
std::optional<std::string> refuse_answers(const double* answers, std::size_t answered)
{
    if (answered == upper_limit_question + 1) {
        return refuse_range(answers[0], answers[1]);
    }
    if (answered == std::size(questions)) {
        return refuse_run(answers[0], answers[1], answers[2]);
    }
    return std::nullopt;
}

bool input_ended(const answer& got)
{
    return got.problem == answer_problem::end_of_input ||
           got.problem == answer_problem::read_failed;
}

// What the console user typed after a refused answer on the same line was
// typed on top of a mistake: the question is asked afresh.
void drop_rest_of_line()
{
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Asks the questions from `next` on until all are answered and accepted.
// At the console a refused answer is told and its question asked again
// (both limits again when they are refused as a pair); elsewhere, and when
// the input ends, the refusal ends the dialogue: its status is returned.
std::optional<int> ask(double* answers, std::size_t next, bool ask_again)
{
    while (next < std::size(questions)) {
        const question& q = questions[next];
        const std::string name = messages::name_of(q.name);
        std::cout << q.text;
        const answer got = read_answer_from_standard_input();
        if (input_ended(got)) {
            return fail(describe_problem(name, got));
        }
        std::optional<std::string> refusal;
        std::size_t again_from = next;
        bool line_read = false;
        if (got.problem != answer_problem::none) {
            refusal = describe_problem(name, got);
        } else {
            answers[next] = got.value;
            if (next + 1 == std::size(questions)) {
                refusal = refuse_words_left(name, got.text, read_rest_of_line(std::cin));
                line_read = true;
            }
            if (!refusal) {
                refusal = refuse_answers(answers, next + 1);
                if (refusal && next == upper_limit_question) {
                    again_from = 0;
                }
            }
        }
        if (!refusal) {
            ++next;
            continue;
        }
        if (!ask_again) {
            return fail(*refusal);
        }
        std::cerr << *refusal << '\n';
        if (!line_read) {
            drop_rest_of_line();
        }
        next = again_from;
    }
    return std::nullopt;
}

// The dialogue from question `first_question` on (the answers before it are
// in `answers`), the run, and the estimate.  A run whose step stalls asks for
// the count again at the console, since its message says to take fewer.
int run_from(double* answers, std::size_t first_question, bool ask_again)
{
    if (const auto status = ask(answers, first_question, ask_again)) {
        return *status;
    }
    const double a = answers[0];
    const double b = answers[1];
    const double n = answers[2];

    progress_line progress;
    // Set before the heading shows, so that Ctrl+C never leaves it bare.
    progress.say_on_interrupt(messages::run_interrupted());
    // A long run for an output that cannot be written would be wasted.
    if (!(std::cout << "pole pod krzywa w podanym przedziale wynosi:\n" << std::flush)) {
        progress.erase();
        return fail(messages::result_not_written());
    }
    integration_options options;
    if (progress.active()) {
        options.on_progress = [&progress](const integration_progress& p) {
            progress.update(p.samples_done, p.samples_expected);
        };
    }
    double area = 0.0;
    {
        const quiet_keyboard typing_hidden;
        area = calkowanie(a, b, n, options);
        progress.erase();
    }
    if (std::isnan(area)) {
        if (ask_again) {
            std::cerr << stalled_step_message(a, b, n) << '\n';
            return run_from(answers, std::size(questions) - 1, ask_again);
        }
        return fail(stalled_step_message(a, b, n));
    }
    // A full disk or a closed output shows only when the buffer is flushed.
    if (!(std::cout << area << "\n\n" << std::flush)) {
        return fail(messages::result_not_written());
    }
    pause_before_exit(pause_after::result);
    return 0;
}

}  // namespace

int run_dialogue()
{
    double answers[std::size(questions)];
    return run_from(answers, 0, standard_streams_are_console());
}

}  // namespace calkowanie
