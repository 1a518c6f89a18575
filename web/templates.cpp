#include "web/templates.h"

#include <kainjow/mustache.hpp>
#include <map>
#include <memory>
#include <stdexcept>

#include "web/embedded_files.h"
#include "web/page_frame.h"

namespace web {

namespace {

using kainjow::mustache::data;
using kainjow::mustache::mustache;

// The library's set and push_back copy the whole value they are given, so
// a value built from the leaves up would be copied once for each level
// above it. Each member is put in place and then moved into; the elements
// that the library hands out as const are the data's own, not constants.
data& member(data& object, const std::string& key) {
  object.set(key, data(data::type::bool_false));
  return *const_cast<data*>(object.get(key));
}

kainjow::mustache::basic_list<std::string>& items_of(data& list) {
  return const_cast<kainjow::mustache::basic_list<std::string>&>(list.list_value());
}

data to_data(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      data object = data::type::object;
      for (const auto& [key, item] : value.items()) member(object, key) = to_data(item);
      return object;
    }
    case nlohmann::json::value_t::array: {
      data list = data::type::list;
      auto& items = items_of(list);
      items.reserve(value.size());
      for (const auto& item : value) items.push_back(to_data(item));
      return list;
    }
    case nlohmann::json::value_t::string:
      return data(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? data::type::bool_true : data::type::bool_false;
    case nlohmann::json::value_t::null:
      return data::type::bool_false;
    default:
      return data(value.dump());
  }
}

// Each worker parses a template once; a parsed template is not shared
// between threads, since rendering records its errors in it.
mustache& parsed(const std::string& name) {
  thread_local std::map<std::string, std::unique_ptr<mustache>> cache;
  std::unique_ptr<mustache>& entry = cache[name];
  if (!entry) {
    auto text = embedded_file("templates/" + name + ".mustache");
    if (!text) throw std::logic_error("no template " + name);
    entry = std::make_unique<mustache>(std::string(*text));
  }
  return *entry;
}

thread_local nlohmann::json request_frame = nlohmann::json::object();

}  // namespace

void set_frame_values(nlohmann::json values) { request_frame = std::move(values); }

std::string render(const std::string& name, const nlohmann::json& values) {
  mustache& view = parsed(name);
  std::string html = view.render(to_data(values));
  if (!view.is_valid()) throw std::logic_error("template " + name + ": " + view.error_message());
  return html;
}

std::string render_page(const std::string& name, const std::string& title,
                        const nlohmann::json& values) {
  // The page's own frame (its section, the footer), then the request's
  // (who is signed in).
  nlohmann::json frame = frame_values(name);
  frame.update(request_frame);
  frame["title"] = title;
  frame["body"] = render(name, values);
  if (values.contains("alternates")) frame["alternates"] = values["alternates"];
  return render("page", frame);
}

}  // namespace web
