/*
 * Builds the text report for one source file, item by item. Each item found gets a heading; a
 * template gets only a note, while other items go through the derive, whose output is split into
 * errors and remaining code. Errors are printed first, then either a table of spans or the
 * formatted code. The counters in the report grow along the way and also decide where blank lines
 * go.
 */
#include "report.h"

#include <optional>
#include <vector>

#include "base/defect.h"
#include "base/std_interop.h"
#include "compile_errors.h"
#include "declaration.h"
#include "derive/entry.h"
#include "expand_tool.h"
#include "pretty.h"
#include "spans_view.h"

namespace marrowkit::expand_tool {

namespace {

std::string error_line(std::string_view path, const CompileError& error, const DeclarationHeading& heading,
                       const SpanTable& spans) {
  std::string line(path);
  if (const auto at = spans.location(error.start)) {
    line += ":" + std::to_string(at->begin.line) + ":" + std::to_string(at->begin.column + 1);
  } else if (heading.line != 0) {
    // An error without a place of its own belongs to the whole declaration.
    line += ":" + std::to_string(heading.line);
  }
  return line + ": error: " + error.message + "\n";
}

std::string format_code(TokenSlice code, const ExpandOptions& options) {
  if (code.empty()) return {};
  std::string pretty = pretty_print(code);
  if (options.use_rustfmt) {
    // rustfmt is optional: when it yields nothing, the text from pretty_print is used as it is.
    if (std::optional<std::string> formatted = run_rustfmt(pretty)) return *formatted;
  }
  return pretty;
}

// "// taken as present: #[cfg_attr(test, ...)], #[cfg_attr(unix, ...)]"
std::string assumed_line(const std::vector<std::string>& predicates) {
  std::string line = "// taken as present:";
  for (size_t i = 0; i < predicates.size(); ++i) {
    line += (i == 0 ? " #[cfg_attr(" : ", #[cfg_attr(") + predicates[i] + ", ...)]";
  }
  return line + '\n';
}

// The derive's output for one item; a failure inside the core becomes the
// error the compiler would show for it, as the bridge reports it.
TokenStream run_derive(TokenSlice item, Context& cx, std::string& internal_failure) {
  // The lambda captures nothing, so its input and result travel through this struct behind the
  // `void*`.
  struct Run {
    TokenSlice item;
    Context& cx;
    TokenStream output;
  } run{item, cx, TokenStream()};
  String failure;
  const auto derive = [](void* context) {
    Run& run = *static_cast<Run*>(context);
    run.output = derive::derive_error(run.item, run.cx);
  };
  // internal_failure is written only on failure, so the caller passes in an empty string and reads
  // a non-empty one as an error. If derive_error does not return, output stays the empty stream it
  // began as.
  if (!catch_defects(derive, &run, failure)) internal_failure = to_std(failure);
  return marrowkit::move(run.output);
}

}  // namespace

ExpandReport expand_file(std::string_view path, TokenSlice file, Context& cx, const ExpandOptions& options) {
  ExpandReport report;
  for (const DeriveItem& found : find_derive_items(file)) {
    const TokenStream& item = found.tokens;
    const DeclarationHeading heading = describe_declaration(item.slice(), cx.spans);
    // Must come before the counters are raised for this item: both are still 0 at the first one,
    // which therefore gets no blank line above it.
    if (report.declarations + report.templates > 0) report.text += '\n';
    report.text += heading_line(heading) + '\n';
    if (found.is_template) {
      ++report.templates;
      report.text +=
          "// part of the template of " +
          (found.macro_name.empty() ? std::string("a macro") : "macro_rules! " + found.macro_name) +
          ": not expanded, its $ metavariables are only known where the macro is called\n";
      continue;
    }
    ++report.declarations;
    if (!found.macro_name.empty()) {
      report.text += "// part of the template of macro_rules! " + found.macro_name +
                     ", without $ metavariables: expanded as written\n";
    }
    if (!found.assumed.empty()) report.text += assumed_line(found.assumed);

    std::string internal_failure;
    const TokenStream output = run_derive(item.slice(), cx, internal_failure);
    SplitOutput split = split_compile_errors(output.slice());
    if (!internal_failure.empty()) {
      // Added to the derive's own errors, so that it is printed like them and makes the item count
      // as rejected.
      split.errors.push_back(
          CompileError{"internal error in marrowkit: " + internal_failure, SpanId::call_site()});
    }
    // Counts items, not errors: one with three errors adds one.
    if (!split.errors.empty()) ++report.rejected;
    for (const CompileError& error : split.errors) report.text += error_line(path, error, heading, cx.spans);

    if (options.show_spans) {
      // Takes the whole output, not split.code, so the tokens that carry compile errors are in the
      // table too.
      if (!output.empty()) report.text += spans_table(output.slice(), cx.spans);
      continue;
    }
    if (!split.errors.empty() && !split.code.empty()) {
      report.text +=
          "// Despite the error, the derive emits these fallback implementations,\n"
          "// so that the type still implements Error and Display:\n";
    }
    // When the output held nothing but errors, the code is empty and this adds no text.
    report.text += format_code(split.code.slice(), options);
  }
  return report;
}

}  // namespace marrowkit::expand_tool
