// The generated documentation page's own script, as the one text the saved file embeds: its
// parts joined in order into a single script. It stands alone in the saved file, behind the
// statement that reads quvoMockData from the page's data block, and runs in the reader's
// browser: it fills the page from that data, switches views, opens cards, filters, and sends
// try-it-out requests. Every data text goes into markup escaped, and handlers find the
// endpoint's values by its id, so no data text is ever spelled into handler source. A card's
// body is built when it is first opened, so a large project's page is ready at once.
import endpointMarkup from "./script/endpointMarkup.js?raw";
import jsonText from "./script/jsonText.js?raw";
import pageView from "./script/pageView.js?raw";
import tryItOut from "./script/tryItOut.js?raw";

export const pageScript = [jsonText, endpointMarkup, tryItOut, pageView].join("\n");
