#pragma once

// The four verdicts, in ascending order of the index: what the rule decides
// and what the texts put into words, kept apart from both so that neither
// needs the other.

namespace bmi {

enum class Verdict { thin, normal, overweight, obese };

}  // namespace bmi
