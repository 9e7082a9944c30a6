// WebDriver replies read apart from the transport: what the browser client
// takes from well-formed replies, and that malformed ones are 440 or count as
// absent fields instead of escaping as the JSON library's exceptions.

#include "console/net/webdriver_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"

namespace {

using korvane::readWebDriverReply;

// Either sign makes a reply a failure: a 404 without an error object, or an error object under
// status 200. The message is cut at its first line end. Where the error and message are absent or
// not strings, "unknown error" stands in, with the HTTP status added to the message.
TEST(WebDriverReply, FailuresCarryTheErrorAndTheFirstLineOfTheMessage) {
  // The first body needs the j delimiter because its text contains a closing parenthesis followed
  // by a quote, which would end a plain raw string.
  struct Case {
    long status;
    std::string body;
    std::string error, message;
  } const cases[] = {
      {500, R"j({"value":{"error":"javascript error","message":"x is not defined\n  (Session info)"}})j",
       "javascript error", "x is not defined"},
      {200, R"({"value":{"error":"timeout","message":"timeout: page load"}})", "timeout", "timeout: page load"},
      {404, R"({"value":null})", "unknown error", "unknown error (HTTP 404)"},
      {500, R"({"value":{"error":5,"message":["not", "a text"]}})", "unknown error", "unknown error (HTTP 500)"},
  };
  for (const auto& c : cases) {
    const auto r = readWebDriverReply(c.status, c.body);
    EXPECT_TRUE(r.failed) << c.body;
    EXPECT_EQ(r.error, c.error) << c.body;
    EXPECT_EQ(r.message, c.message) << c.body;
  }
}

TEST(WebDriverReply, ValuesOfSuccessfulRepliesAndFieldsOfTheWrongType) {
  const auto session = readWebDriverReply(200, R"({"value":{"sessionId":"4f2e","capabilities":{}}})");
  ASSERT_FALSE(session.failed);
  EXPECT_EQ(korvane::sessionIdOf(session.value), "4f2e");
  // A value that is no object, or a sessionId that is no string, gives an empty id instead of an
  // exception.
  EXPECT_EQ(korvane::sessionIdOf(readWebDriverReply(200, R"({"value":"4f2e"})").value), "");
  EXPECT_EQ(korvane::sessionIdOf(readWebDriverReply(200, R"({"value":{"sessionId":7}})").value), "");

  EXPECT_TRUE(korvane::driverReadyIn(readWebDriverReply(200, R"({"value":{"ready":true}})").value));
  // The text "yes" and a list holding true are not the boolean true, so the driver does not count
  // as ready.
  EXPECT_FALSE(korvane::driverReadyIn(readWebDriverReply(200, R"({"value":{"ready":"yes"}})").value));
  EXPECT_FALSE(korvane::driverReadyIn(readWebDriverReply(200, R"({"value":[true]})").value));

  // Anything but "complete" and "interactive" reads as 1 here, including an object and a reply
  // with no value at all.
  const std::pair<const char*, int> states[] = {
      {R"({"value":"complete"})", 4}, {R"({"value":"interactive"})", 3}, {R"({"value":"loading"})", 1},
      {R"({"value":{"state":"complete"}})", 1}, {R"({})", 1}};
  for (const auto& [body, state] : states) EXPECT_EQ(korvane::readyStateOf(readWebDriverReply(200, body).value), state) << body;
}

TEST(WebDriverReply, WhatIsNoJsonObjectIsAnAutomationError) {
  // The list is valid JSON but no object, 1e400 is beyond the range of a double, and the 5000
  // nested lists are well formed yet must be refused too.
  const std::string bodies[] = {"<html>404</html>", "[1, 2]", "", R"({"value": 1e400})",
                                R"({"value":)" + std::string(5000, '[') + std::string(5000, ']') + "}"};
  for (const auto& body : bodies) {
    // Just RuntimeError is caught, so an exception of the JSON library would escape and fail the
    // test.
    try {
      (void)readWebDriverReply(200, body);
      ADD_FAILURE() << "no error for " << body.substr(0, 40);
    } catch (const common::RuntimeError& e) {
      EXPECT_EQ(e.number(), korvane::kAutomationError);
      EXPECT_NE(e.description().find("not JSON (HTTP 200)"), std::string::npos) << e.description();
    }
  }
}

}  // namespace
