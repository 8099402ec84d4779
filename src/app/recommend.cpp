/*
 * Builds the recommendation mail and hands it to the platform's mail sending. recommendationMail
 * puts the body together line by line, ending each line with a lone carriage return;
 * recommendProgram passes the finished message to sendMail.
 */
#include "app/recommend.h"

namespace tv {

MailMessage recommendationMail() {
    // Lines end in a single carriage return, not CR LF; `blank` ends a line and then leaves one
    // empty line after it.
    const QString br = QStringLiteral("\r");
    const QString blank = QStringLiteral("\r\r");
    // The greeting stands alone, followed by an empty line, before the list begins.
    QString body = QStringLiteral("Hi,") + blank;
    body += QStringLiteral("I found these useful software packages and thought you might like to take a look...") + br;
    body += QStringLiteral("The authors say you can:-") + br;
    body += QStringLiteral("1. Drag and drop to make new PowerPoint presentations from all your existing materials") + br;
    body += QStringLiteral("2. Capture Word documents and Excel spreadsheets then call them up during your presentation") + br;
    body += QStringLiteral("3. Capture Web pages and include them into your PowerPoint presentation for use online or offline") + br;
    body += QStringLiteral("4. Turn a whole stack of pictures into PowerPoint files!") + br;
    body += QStringLiteral("5. Present using two screens so you can see what slide is coming next") + blank;
    body += QStringLiteral("6. Easily apply a different Slide Master template to your presentation") + br;
    body += QStringLiteral("7. Email your presentation on the spot to members of the audience") + br;
    body += QStringLiteral("8. Password protect your presentations to prevent tampering or unauthorized access") + br;
    body += QStringLiteral("9. Group your slides, make changes, then prevent sequences and slides being altered by others") + br;
    body += QStringLiteral("10. Set presentation lifetimes to make your presentations only available between certain dates") + blank;
    body += QStringLiteral("Best of all its quick and easy to use!") + blank;
    body += QStringLiteral("Kindest Regards,");
    // The subject comes first, then the body; the third member is left value-initialised.
    return {QStringLiteral("Slide presentation software"), body, {}};
}

// The result of sendMail is discarded, so nothing reported back is acted on here.
void recommendProgram() { (void)sendMail(recommendationMail()); }

}  // namespace tv
