#include "console.hpp"
#include "dialogue.hpp"

namespace bmi {

int run_dialogue()
{
    const Texts& texts = program_texts();
    const int status = run_dialogue_on_streams(texts, standard_input(), standard_output(), standard_error());
    if (status == exit_success && !close_output(standard_output())) {
        // Nowhere is left to report a failure of this.
        static_cast<void>(write_text(standard_error(), texts.write_failed, texts.encoding));
        return exit_failure;
    }
    return status;
}

}  // namespace bmi
