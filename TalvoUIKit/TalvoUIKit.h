#pragma once

// The media UI kit's entry point. The application calls initialize() once
// at start-up, on the main thread, after the core library, the UI library
// and the media kit and before it shows any editor: it registers the kit
// views' texts (HV::Bundle::talvoUIKit()) with the localization center under
// "com.halvard.TalvoUIKit", where debugging overrides find them, and installs
// the filter-chain editor of the picture presets' "Filters" section. A second
// call registers the identifier a second time.
namespace TalvoUIKit {

void initialize();

} // namespace TalvoUIKit
