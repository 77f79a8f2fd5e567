#pragma once

#include <string>

namespace ks::test {

// Pages an engine serves instead of results, written for the tests in the manner of real
// ones (no engine's page copied). Each is a whole HTML document.

// A captcha form (reCAPTCHA widget, a challenge form posting to /challenge/verify).
std::string CaptchaPage();
// A cookie-consent wall: "Before you continue", accept and reject buttons, a policy link.
std::string ConsentPage();
// "Unusual traffic from your computer network", with a form posting to /sorry/index.
std::string UnusualTrafficPage();
// The engine's own answer for a term nothing matched: header, search box, footer links.
std::string NoResultsPage(const std::string& term);
// A full result page (ten results with snippets, links to ten sites, header and footer)
// whose results no longer start with <li class="res">: the layout has moved on.
std::string MovedLayoutPage();
// A result page in the local engine's layout whose results are about captchas and
// unusual traffic, for the term "captcha".
std::string CaptchaResultsPage();

}  // namespace ks::test
