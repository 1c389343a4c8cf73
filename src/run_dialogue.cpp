/*
 * Runs the dialogue on the process's standard streams and returns its status.
 */
#include "console.hpp"
#include "dialogue.hpp"

namespace bmi {

int run_dialogue()
{
    const Texts& texts = program_texts();
    const int status = run_dialogue_on_streams(texts, standard_input(), standard_output(), standard_error());
    // After a failure the close is skipped, keeping that status.
    if (status == exit_success && !close_output(standard_output())) {
        return report_failure(standard_error(), texts, texts.write_failed);
    }
    return status;
}

}  // namespace bmi
