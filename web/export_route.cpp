#include "web/export_route.h"

#include <iostream>
#include <memory>
#include <streambuf>

#include "ontologie/error.h"
#include "ontologie/exchange/progress.h"
#include "ontologie/exchange/skos_writer.h"
#include "ontologie/queries.h"
#include "ontologie/subtree.h"
#include "web/connections.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/work_limits.h"

namespace web {

namespace {

using ontologie::exchange::Format;

// A stream buffer that hands what is written to the reply in blocks; a
// client that has gone away makes the stream fail, which ends the export.
class SinkBuffer : public std::streambuf {
 public:
  explicit SinkBuffer(httplib::DataSink& sink) : sink_(sink) {
    setp(block_, block_ + sizeof block_);
  }

 protected:
  int overflow(int c) override {
    // The block is emptied before c is stored, since overflow is called when no room is left; sync
    // resets the put area, so the store lands at its start.
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    // not_eof turns an eof argument into another value, so that a call which only flushes is not
    // taken for a failure.
    return traits_type::not_eof(c);
  }
  int sync() override {
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && !sink_.write(pbase(), size)) return -1;
    setp(block_, block_ + sizeof block_);
    return 0;
  }

 private:
  httplib::DataSink& sink_;
  char block_[64 * 1024];
};

struct FormatType {
  Format format;
  const char* content_type;
  const char* extension;
};

const FormatType kTypes[] = {
    {Format::TURTLE, "text/turtle; charset=utf-8", "ttl"},
    {Format::NTRIPLES, "application/n-triples", "nt"},
    {Format::CSV, "text/csv; charset=utf-8", "csv"},
    {Format::JSON, "application/json", "json"},
    {Format::DOT, "text/vnd.graphviz; charset=utf-8", "dot"},
};

const FormatType& type_of(Format format) {
  for (const FormatType& type : kTypes) {
    if (type.format == format) return type;
  }
  // A format without a row in kTypes would be sent with Turtle's type and extension, so a new
  // format needs a row.
  return kTypes[0];
}

// An export is one statement over every relation, far longer than any
// page's; the session's usual bound comes back after it.
class ExportBound {
 public:
  explicit ExportBound(ontologie::Database& db) : db_(db) {
    db.bound_statements(kExportStatementSeconds);
  }
  ~ExportBound() {
    try {
      db_.bound_statements(kStatementSeconds);
    } catch (const ontologie::Error&) {
      // The connection is lost; its successor starts with the usual bound.
    }
  }
  ExportBound(const ExportBound&) = delete;
  ExportBound& operator=(const ExportBound&) = delete;

 private:
  ontologie::Database& db_;
};

}  // namespace

void export_reply(Site& site, const httplib::Request& request, httplib::Response& response,
                  const std::optional<std::string>& term) {
  std::string name = text_param(request, "format", "turtle");
  std::optional<Format> format = ontologie::exchange::format_named(name);
  if (!format) throw BadRequest("format: one of turtle, ntriples, csv, json, dot");
  std::string base;
  if (request.has_param("base_uri")) {
    base = text_param(request, "base_uri");
    ontologie::check_base(base, "base_uri");
  } else if (request.has_param("base")) {
    base = text_param(request, "base");
    ontologie::check_base(base, "base");
    base += "/";
  } else {
    base = site.base_uri(request);
  }

  // Taken before the version is read, which reads every row as well.
  auto place = std::make_shared<WorkLimit::Place>(export_limit());
  std::string version;
  site.connections().with([&](ontologie::Database& db, const ontologie::Layout& layout) {
    if (term) ontologie::term_ids(db, layout, *term);  // a missing term is a 404, before any byte
    version = ontologie::data_version(db, layout);
  });
  std::string etag = etag_of(version + "\n" + base + "\n" + request.target);
  response.set_header("ETag", etag);
  if (etag_matches(request, etag)) return;  // finish_reply makes it a 304

  const FormatType& type = type_of(*format);
  std::string file = std::string(term ? "subtree." : "ontologie.") + type.extension;
  response.set_header("Content-Disposition", "attachment; filename=\"" + file + "\"");
  response.set_chunked_content_provider(
      type.content_type, [&site, term, format, base, place](std::size_t, httplib::DataSink& sink) {
        SinkBuffer buffer(sink);
        std::ostream out(&buffer);
        try {
          // Once bytes have gone out, a failure cannot be retried without
          // sending them twice.
          site.connections().with(
              [&](ontologie::Database& db, const ontologie::Layout& layout) {
                ExportBound longer(db);
                if (term) {
                  ontologie::export_subtree(db, layout, *term, *format, base, out, "the reply");
                } else {
                  ontologie::exchange::Progress quiet(std::cerr, false, "terms exported");
                  ontologie::export_ontology(db, layout, *format, base, out, "the reply", quiet);
                }
              },
              false);
        } catch (const std::exception& e) {
          log_line(std::string("ontologie serve: export ended early: ") + e.what());
          return false;
        }
        sink.done();
        return true;
      });
}

}  // namespace web
