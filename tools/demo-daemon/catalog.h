#pragma once
// The fixed material the demo state is made from: collectors, finding templates, questions,
// fix proposals and score areas. The seed picks among it; nothing here changes at run time.
#include <span>
#include <string_view>

namespace vorna::demo {

struct CollectorSpec {
    std::string_view name;
    std::string_view label;
    int interval;  // seconds between scheduled runs
};

struct FindingSpec {
    std::string_view job;
    std::string_view host;
    std::string_view severity;
    std::string_view category;
    std::string_view title;
    std::string_view detail;
    std::string_view remedy;                   // what to do, appended to the detail
    std::span<const std::string_view> wheres;  // one finding per place, up to max_repeat of them
    std::span<const std::string_view> forensics;
    int max_repeat;
};

struct QuestionSpec {
    std::string_view prompt;  // empty: sent without a prompt member when absent_prompt
    bool absent_prompt;
    std::string_view severity;
    std::string_view yes;  // empty: member left out
    std::string_view no;
};

struct FixSpec {
    std::string_view title;
    std::string_view status;
    std::string_view problem;
    std::string_view generation_error;
};

struct AreaSpec {
    std::string_view name;
    int offset;  // from the overall score; unscored areas ignore it
    bool scored;
};

std::span<const CollectorSpec> collector_specs();
std::span<const FindingSpec> finding_specs();
// Critical findings that appear while the daemon runs, taken in turn.
std::span<const FindingSpec> emerging_finding_specs();
std::span<const QuestionSpec> question_specs();
std::span<const FixSpec> fix_specs();
// Proposals that come in when the list runs short.
std::span<const FixSpec> replacement_fix_specs();
std::span<const AreaSpec> area_specs();

// The score area a finding's category counts towards.
std::string_view area_of_category(std::string_view category);

}  // namespace vorna::demo
