// Regex::replace: the subject with its matches replaced by a template.
#include "matcher/regex.h"

namespace matcher {

namespace {

// A group reference in a template: "%" and a digit at `position`.
struct TemplateReference {
  std::uint32_t atom;
  std::size_t position;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<TemplateReference> read_references(const std::string& tmpl, int capture_count) {
  std::vector<TemplateReference> references;
  references.reserve(static_cast<std::size_t>(capture_count));
  for (std::size_t p = tmpl.find('%'); p != std::string::npos; p = tmpl.find('%', p + 1)) {
    bool escaped = p > 0 && tmpl[p - 1] == '%';
    if (!escaped && p + 1 < tmpl.size() && is_digit(tmpl[p + 1])) {
      references.push_back({static_cast<std::uint32_t>(tmpl[p + 1] - '0'), p});
    }
  }
  return references;
}

// References never overlap (the character after a reference's "%" is a
// digit), so filling the template from left to right gives the same text as
// substituting them one by one.
void append_filled(std::string& out, const std::string& subject, const std::string& tmpl,
                   const std::vector<TemplateReference>& references, const RegexMatch& match) {
  std::size_t copied = 0;
  for (const TemplateReference& reference : references) {
    out.append(tmpl, copied, reference.position - copied);
    if (reference.atom < match.atoms.size()) {
      const RegexMatchAtom& atom = match.atoms[reference.atom];
      out.append(subject, atom.start(), atom.length());
    }
    copied = reference.position + 2;
  }
  out.append(tmpl, copied, std::string::npos);
}

}  // namespace

// The matches lie in subject order without overlapping, so the result is
// built in one pass from the front rather than by splicing into a copy of
// the subject, which would move its tail once for every match.
const std::string& Regex::replace(const std::string& tmpl, int flags) {
  exec(flags & ~COUNT_ONLY);
  std::vector<TemplateReference> references = read_references(tmpl, capture_count);

  replaced.clear();
  replaced.reserve(subject.size());
  std::size_t copied = 0;
  for (const RegexMatch& match : matches) {
    replaced.append(subject, copied, match.start() - copied);
    append_filled(replaced, subject, tmpl, references, match);
    copied = static_cast<std::size_t>(match.start()) + match.length();
  }
  replaced.append(subject, copied, std::string::npos);
  return replaced;
}

}  // namespace matcher
