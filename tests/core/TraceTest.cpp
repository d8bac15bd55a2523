/*
 * Pins down how trace events are written as a text line and as JSON, and how text from outside is
 * escaped in both. A table of events with their two expected forms feeds two tests: one compares
 * the strings exactly, the other parses the JSON back and compares it with the event's fields. The
 * escaping tests push control bytes, broken UTF-8 and direction marks through the same formatters.
 * The folder test goes through a Trace object instead, with a sink that collects what is emitted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"

using namespace runtime;

namespace {

// Gives every event the time 12.0333, which both forms show as 12.033. The detail is made from
// e.fields, not from the parameter, because the parameter has been moved from by then.
TraceEvent event(std::string kind, std::string subject, std::vector<TraceField> fields) {
    TraceEvent e{12.0333, std::move(kind), std::move(subject), {}, std::move(fields)};
    e.detail = Trace::formatFields(e.fields);
    return e;
}

struct Rendering {
    TraceEvent event;
    std::string text;
    std::string json;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is printed as its
// text line and not as raw bytes.
void PrintTo(const Rendering& r, std::ostream* out) {
    *out << r.text;
}

class TraceRendering : public ::testing::TestWithParam<Rendering> {};

TEST_P(TraceRendering, TextAndJsonShowTheSameEventEachInItsOwnForm) {
    EXPECT_EQ(Trace::formatText(GetParam().event), GetParam().text);
    EXPECT_EQ(Trace::formatJson(GetParam().event), GetParam().json);
}

// The JSON parses, keeps its keys in order and gives back every field's value.
TEST_P(TraceRendering, JsonRoundTripsEveryField) {
    const TraceEvent& e = GetParam().event;
    auto j = nlohmann::ordered_json::parse(Trace::formatJson(e));
    // Time, kind and subject come first, then one key per field. A repeated field name would
    // collapse in the parsed object and make the count fall short.
    ASSERT_EQ(j.size(), 3 + e.fields.size());
    auto key = j.begin();
    EXPECT_EQ(key.key(), "time");
    EXPECT_DOUBLE_EQ(key->get<double>(), 12.033);
    EXPECT_EQ((++key).key(), "kind");
    EXPECT_EQ(key->get<std::string>(), e.kind);
    EXPECT_EQ((++key).key(), "subject");
    if (e.subject.empty()) {
        EXPECT_TRUE(key->is_null());
    } else {
        EXPECT_EQ(key->get<std::string>(), e.subject);
    }
    for (const auto& f : e.fields) {
        ++key;
        EXPECT_EQ(key.key(), f.name);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // No value must be null, a double may lose digits in writing, and TraceText is
                // compared by its text. The last branch takes the types JSON gives back as they
                // are, such as bool, integers, strings and lists of doubles.
                if constexpr (std::is_same_v<T, std::monostate>) {
                    EXPECT_TRUE(key->is_null());
                } else if constexpr (std::is_same_v<T, double>) {
                    // The tolerance is relative: 0.000385 for 38.5. For 0 it is 0, so a zero must
                    // come back exactly.
                    EXPECT_NEAR(key->get<double>(), v, 1e-5 * std::abs(v));
                } else if constexpr (std::is_same_v<T, TraceText>) {
                    EXPECT_EQ(key->get<std::string>(), v.text);
                } else {
                    EXPECT_EQ(key->get<T>(), v);
                }
            },
            f.value);
    }
}

// The rows show what each field helper does to the text line, while the JSON keeps name and value.
// named gives index=1, bare the value alone, fired Caida2!, and valueOfSubject joins the value to
// the subject, as in Idioma=1, under the JSON key value. flag gives its name when true and nothing
// when false: loop is absent from the audio text but false in the JSON.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TraceRendering,
    ::testing::Values(
        Rendering{event("scene", "01_PrincipalRA", {named("index", std::int64_t{1})}),
                  "12.033 scene 01_PrincipalRA index=1",
                  R"j({"time":12.033,"kind":"scene","subject":"01_PrincipalRA","index":1})j"},
        Rendering{event("anim", "Corazon", {named("Mostrado", true)}), "12.033 anim Corazon Mostrado=true",
                  R"j({"time":12.033,"kind":"anim","subject":"Corazon","Mostrado":true})j"},
        Rendering{event("anim", "EsquiadorAvance", {fired("trigger", "Caida2")}),
                  "12.033 anim EsquiadorAvance Caida2!",
                  R"j({"time":12.033,"kind":"anim","subject":"EsquiadorAvance","trigger":"Caida2"})j"},
        Rendering{
            event("audio", "AudioManagerLunaESP",
                  {bare("action", std::string("play")), bare("clip", std::string("audio/luna_es")),
                   named("length", 38.5), flag("loop", false)}),
            "12.033 audio AudioManagerLunaESP play audio/luna_es length=38.5",
            R"j({"time":12.033,"kind":"audio","subject":"AudioManagerLunaESP","action":"play","clip":"audio/luna_es","length":38.5,"loop":false})j"},
        Rendering{
            event("create", "Astronauta(Clone)", {named("parent", std::string("Sitio Astronauta"))}),
            "12.033 create Astronauta(Clone) parent=\"Sitio Astronauta\"",
            R"j({"time":12.033,"kind":"create","subject":"Astronauta(Clone)","parent":"Sitio Astronauta"})j"},
        Rendering{event("timescale", "", {bare("scale", 0.0)}), "12.033 timescale 0",
                  R"j({"time":12.033,"kind":"timescale","subject":null,"scale":0})j"},
        Rendering{event("setting", "Idioma", {valueOfSubject(std::int64_t{1})}), "12.033 setting Idioma=1",
                  R"j({"time":12.033,"kind":"setting","subject":"Idioma","value":1})j"},
        Rendering{event("setting", "Speed", {valueOfSubject(12.5)}), "12.033 setting Speed=12.5",
                  R"j({"time":12.033,"kind":"setting","subject":"Speed","value":12.5})j"},
        Rendering{
            event("log", "info", {bare("message", TraceText{"Trackable Luna NO_POSE -- NORMAL"})}),
            "12.033 log info \"Trackable Luna NO_POSE -- NORMAL\"",
            R"j({"time":12.033,"kind":"log","subject":"info","message":"Trackable Luna NO_POSE -- NORMAL"})j"},
        Rendering{event("text", "Texto Nombre", {bare("text", TraceText{"Dijo \"sí\" \\ no"})}),
                  R"(12.033 text "Texto Nombre" "Dijo \"sí\" \\ no")",
                  R"j({"time":12.033,"kind":"text","subject":"Texto Nombre","text":"Dijo \"sí\" \\ no"})j"},
        Rendering{event("input", "InputNombre", {flag("private", true)}), "12.033 input InputNombre private",
                  R"j({"time":12.033,"kind":"input","subject":"InputNombre","private":true})j"},
        Rendering{
            event("web", "GET",
                  {bare("url", std::string("http://127.0.0.1:8731/tarvena/Assets/Android/luna.bundle")),
                   flag("cached", true)}),
            "12.033 web GET http://127.0.0.1:8731/tarvena/Assets/Android/luna.bundle cached",
            R"j({"time":12.033,"kind":"web","subject":"GET","url":"http://127.0.0.1:8731/tarvena/Assets/Android/luna.bundle","cached":true})j"},
        Rendering{event("sprite", "ImagenFila", {bare("sprite", std::monostate{})}),
                  "12.033 sprite ImagenFila (none)",
                  R"j({"time":12.033,"kind":"sprite","subject":"ImagenFila","sprite":null})j"},
        Rendering{
            event("inspect", "Esquiador",
                  {named("position", std::vector<double>{1, -2.5, 0}), named("active", true)}),
            "12.033 inspect Esquiador position=(1,-2.5,0) active=true",
            R"j({"time":12.033,"kind":"inspect","subject":"Esquiador","position":[1,-2.5,0],"active":true})j"},
        Rendering{event("url", "", {bare("url", std::string("ftp://x")), flag("refused", true)}),
                  "12.033 url ftp://x refused",
                  R"j({"time":12.033,"kind":"url","subject":null,"url":"ftp://x","refused":true})j"},
        Rendering{event("destroy", "Sello02(Clone)", {}), "12.033 destroy Sello02(Clone)",
                  R"j({"time":12.033,"kind":"destroy","subject":"Sello02(Clone)"})j"}));

// What a server or a user may put in a text: every control a terminal acts on, a line break
// that would forge a trace line, bytes that are not UTF-8, C1 controls written as UTF-8.
const std::string kHostile = std::string("a\nb\r\x1b[31mred\x07\x7f\t") + "\xc2\x9b" + "2J" + "\xff\x9b" +
                             "\xe2\x80" + "ok" + std::string(1, '\0') + "end";

// No byte below 0x20, no DEL, and nothing but ASCII: every other byte of kHostile is a control
// or not UTF-8, and a terminal may take a stray byte for a C1 control.
void expectOnlyPrintableAscii(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Through a signed char a byte such as 0x9b would be negative; as unsigned it is 155 and
        // fails the upper bound.
        const auto b = static_cast<unsigned char>(s[i]);
        ASSERT_TRUE(b >= 0x20 && b < 0x7f) << "byte " << int(b) << " at " << i << " in " << s;
    }
}

TEST(TraceEscaping, NoControlByteOfOutsideTextReachesEitherRendering) {
    // The hostile text stands in turn as a subject, a string value, a TraceText and a field name,
    // since a formatter could escape one of them and pass another through.
    for (const auto& e : {event("text", kHostile, {bare("text", TraceText{kHostile})}),
                          event("sprite", "ImagenFila", {bare("sprite", kHostile)}),
                          event("log", "error", {bare("message", TraceText{kHostile})}),
                          event("create", "X", {named(kHostile, kHostile)})}) {
        const std::string text = Trace::formatText(e);
        expectOnlyPrintableAscii(text);
        const std::string json = Trace::formatJson(e);
        expectOnlyPrintableAscii(json);
        EXPECT_TRUE(nlohmann::json::accept(json)) << json;
    }
}

TEST(TraceEscaping, EachByteHasOneReadableForm) {
    // Newline, carriage return and tab get short escapes, other control bytes two hex digits. C2
    // 9B is valid UTF-8 for U+009B and is shown as that character, while FF, the lone 9B and the
    // cut-off E2 80 are not UTF-8 and are shown byte by byte. The NUL must not end the string: the
    // word after it has to appear.
    EXPECT_EQ(Trace::quote(kHostile), R"("a\nb\r\x1B[31mred\x07\x7F\t\u009B2J\xFF\x9B\xE2\x80ok\x00end")");
    EXPECT_EQ(Trace::word("Faro"), "Faro");
    EXPECT_EQ(Trace::word("Año—ñ"), "Año—ñ") << "UTF-8 text is no control";
    EXPECT_EQ(Trace::word(""), "\"\"");
    // A space or a quote inside forces quotes around the word, so that a reader can tell where it
    // ends.
    EXPECT_EQ(Trace::word("Button Calendario der"), "\"Button Calendario der\"");
    EXPECT_EQ(Trace::word("a\"b"), R"("a\"b")");
    EXPECT_EQ(Trace::word("\xc0\xaf"), R"("\xC0\xAF")") << "an overlong slash is two stray bytes";
    // Characters that break a line for some readers or turn text around are escaped, even in a
    // word that would otherwise be bare.
    for (const auto& [raw, shown] :
         {std::pair{"a\u2028b", R"("a\u2028b")"}, std::pair{"a\u2029b", R"("a\u2029b")"},
          std::pair{"gpj.\u202Eexe", R"("gpj.\u202Eexe")"}, std::pair{"\u2066x\u2069", R"("\u2066x\u2069")"},
          std::pair{"\u200Fx\u061C", R"("\u200Fx\u061C")"}}) {
        EXPECT_EQ(Trace::word(raw), shown);
        EXPECT_EQ(Trace::formatJson(event("text", "T", {bare("text", TraceText{raw})})).find("\xe2\x80"),
                  std::string::npos)
            << shown;
    }
    // A picture address with a line break cannot make a line of its own.
    auto forged =
        event("sprite", "ImagenFila", {bare("sprite", std::string("x.png\n0.000 url http://evil"))});
    // The line break comes out as a backslash and an n inside quotes, so the forged url event
    // stays part of the sprite's one line.
    EXPECT_EQ(Trace::formatText(forged), R"(12.033 sprite ImagenFila "x.png\n0.000 url http://evil")");
}

TEST(TraceEscaping, JsonForAPageCannotCloseItsScript) {
    auto e = event("text", "T", {bare("text", TraceText{"</script><b>&\u2028"})});
    // The second argument asks for JSON that can stand inside a page's script element, where a raw
    // < could begin a closing tag. The characters are escaped, not dropped, so parsing must give
    // back the same text at the end.
    const std::string json = Trace::formatJson(e, true);
    EXPECT_EQ(json.find('<'), std::string::npos) << json;
    EXPECT_EQ(json.find('&'), std::string::npos) << json;
    EXPECT_EQ(json.find("\u2028"), std::string::npos) << json;
    EXPECT_EQ(nlohmann::json::parse(json)["text"], "</script><b>&\u2028");
}

TEST(TraceFolders, AFolderIsShownUnderItsNameWhereverItAppears) {
    Trace trace;
    std::vector<TraceEvent> events;
    // The sink gets a reference, so the event is copied to be looked at after emit() has returned.
    trace.addSink([&](const TraceEvent& e) { events.push_back(e); });
    trace.showFolderAs("/tmp/run-81/", "/data");
    trace.emit("file", "/tmp/run-81/persistent/ImageTargets/La_Cama_Sol.xml");
    trace.emit("log", "info",
               {bare("message", TraceText{"Saved at: /tmp/run-81/persistent/x and /tmp/run-812/y"})});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].subject, "/data/persistent/ImageTargets/La_Cama_Sol.xml");
    // A match must end at a folder's boundary: /tmp/run-812 begins with the same characters as
    // /tmp/run-81 but is another folder, so it stays. The detail is rewritten too, not just the
    // subject.
    EXPECT_EQ(events[1].detail, "\"Saved at: /data/persistent/x and /tmp/run-812/y\"");
}

}  // namespace
