#pragma once
// Typed decoders for command arguments. A family declares its rows with
// `command(...)`; the argument decoding, its error texts and the context
// look-ups are written once here.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/app.hpp"
#include "framework/bridge.hpp"
#include "framework/ipc.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::cmd {

// serde-style description of a JSON value for mismatch messages.
std::string describe(const Json& v);
Error invalid_type(const Json& v, std::string_view expected);
Error invalid_value(const Json& v, std::string_view expected);

template <class T, class Enable = void>
struct Decoder;  // static Result<T> decode(const Json&)

template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const Json& v) {
    if (!v.is_string()) return invalid_type(v, "a string");
    return v.get<std::string>();
  }
};

template <>
struct Decoder<bool> {
  static Result<bool> decode(const Json& v) {
    if (!v.is_boolean()) return invalid_type(v, "a boolean");
    return v.get<bool>();
  }
};

template <>
struct Decoder<double> {
  static Result<double> decode(const Json& v) {
    if (!v.is_number()) return invalid_type(v, "f64");
    return v.get<double>();
  }
};

template <class T>
constexpr const char* int_name() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  else if constexpr (std::is_same_v<T, std::int64_t>) return "i64";
  else if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  else if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  else return "integer";
}

// Only JSON integers inside the type's range; fractions and exponents are
// numbers of another kind and never integers.
template <class T>
struct Decoder<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Result<T> decode(const Json& v) {
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return invalid_value(v, int_name<T>());
      return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (i < 0) return invalid_value(v, int_name<T>());
        if (static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
          return invalid_value(v, int_name<T>());
      } else {
        if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
          return invalid_value(v, int_name<T>());
      }
      return static_cast<T>(i);
    }
    return invalid_type(v, int_name<T>());
  }
};

// Any JSON value, null included.
template <>
struct Decoder<Json> {
  static Result<Json> decode(const Json& v) { return v; }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Result<std::vector<T>> decode(const Json& v) {
    if (!v.is_array()) return invalid_type(v, "a sequence");
    std::vector<T> out;
    out.reserve(v.size());
    for (const auto& item : v) {
      auto r = Decoder<T>::decode(item);
      if (!r) return std::move(r).take_error();
      out.push_back(std::move(r).value());
    }
    return out;
  }
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Where each command body runs: on a command worker, on the blocking pool, or
// in one of the blocking pool's lanes (network transfers and probes; image
// decodes), which hold at most their width of its threads at once.
enum class Pool { Worker, Blocking, Network, Decode };

// A decoded call, ready to run.
using Thunk = std::function<Result<Json>()>;

struct CommandRow {
  std::string name;
  Pool pool = Pool::Worker;
  // When set, picks the pool from the call's arguments instead.
  std::function<Pool(const Payload&)> pool_for;
  // Decodes context values then arguments, in table order; the first failure wins.
  std::function<Result<Thunk>(AppHandle&, const Payload&)> prepare;
};

namespace detail {

std::string wrap(std::string_view key, std::string_view command, std::string_view error);
std::string missing_key(std::string_view command, std::string_view key);
std::string bytes_payload(std::string_view command, std::string_view key);
std::string state_missing(std::string_view command, std::string_view type);

template <class P>
constexpr bool is_context_v = std::is_lvalue_reference_v<P>;

template <class P>
using Stored = std::conditional_t<is_context_v<P>, std::shared_ptr<std::remove_cvref_t<P>>, std::remove_cvref_t<P>>;

template <class P>
Result<Stored<P>> fetch_context(AppHandle& app, std::string_view command) {
  using S = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<S, AppHandle>) {
    return std::shared_ptr<AppHandle>(std::shared_ptr<AppHandle>(), &app);  // non-owning
  } else {
    auto s = app.state().get<S>();
    if (!s) return err(state_missing(command, typeid(S).name()));
    return s;
  }
}

template <class P>
Result<Stored<P>> decode_arg(const Payload& payload, std::string_view command, std::string_view key) {
  using V = std::remove_cvref_t<P>;
  const Json* args = std::get_if<Json>(&payload);
  if (!args) return err(wrap(key, command, bytes_payload(command, key)));
  const Json* value = nullptr;
  if (args->is_object()) {
    auto it = args->find(std::string(key));
    if (it != args->end()) value = &*it;
  }
  if (value && nested_deeper_than(*value, kMaxArgumentDepth)) return err(wrap(key, command, kTooDeep));
  if constexpr (is_optional<V>::value) {
    if (!value || value->is_null()) return V{};
    auto r = Decoder<typename V::value_type>::decode(*value);
    if (!r) return err(wrap(key, command, r.error()));
    return V{std::move(r).value()};
  } else {
    if (!value) return err(wrap(key, command, missing_key(command, key)));
    auto r = Decoder<V>::decode(*value);
    if (!r) return err(wrap(key, command, r.error()));
    return std::move(r).value();
  }
}

template <class P>
decltype(auto) unwrap(Stored<P>& stored) {
  if constexpr (is_context_v<P>) {
    return static_cast<P>(*stored);
  } else {
    return std::move(stored);
  }
}

}  // namespace detail

// Declares one row. Reference parameters of `body` are context values (the
// application handle or a registered state); the others are arguments,
// decoded in order under `keys`.
template <class... P>
CommandRow command(std::string name, std::vector<std::string> keys, std::function<Result<Json>(P...)> body,
                   Pool pool = Pool::Worker) {
  constexpr std::size_t n = sizeof...(P);
  constexpr std::array<bool, n == 0 ? 1 : n> ctx{detail::is_context_v<P>...};
  std::size_t value_params = 0;
  for (std::size_t i = 0; i < n; ++i) value_params += ctx[i] ? 0 : 1;
  if (value_params != keys.size()) throw std::logic_error("command " + name + ": key list does not match its body");

  CommandRow row;
  row.name = name;
  row.pool = pool;
  row.prepare = [name, keys = std::move(keys), body = std::move(body)](AppHandle& app,
                                                                      const Payload& payload) -> Result<Thunk> {
    std::tuple<std::optional<detail::Stored<P>>...> slots;
    std::optional<Error> failure;
    std::size_t next_key = 0;
    auto step = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
      if (failure) return;
      using Param = std::tuple_element_t<I, std::tuple<P...>>;
      Result<detail::Stored<Param>> r = [&] {
        if constexpr (detail::is_context_v<Param>) return detail::fetch_context<Param>(app, name);
        else return detail::decode_arg<Param>(payload, name, keys[next_key++]);
      }();
      if (!r) failure = std::move(r).take_error();
      else std::get<I>(slots).emplace(std::move(r).value());
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (step(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<P...>{});
    if (failure) return std::move(*failure);
    auto shared = std::make_shared<decltype(slots)>(std::move(slots));
    return Thunk([body, shared]() -> Result<Json> {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return body(detail::unwrap<P>(*std::get<I>(*shared))...);
      }(std::index_sequence_for<P...>{});
    });
  };
  return row;
}

template <class F>
CommandRow command(std::string name, std::vector<std::string> keys, F body, Pool pool = Pool::Worker) {
  return command(std::move(name), std::move(keys), std::function(std::move(body)), pool);
}

}  // namespace belvaren::cmd
