/*
 * Generates the TLS test material by running openssl through the shell in a new temporary folder,
 * once per process. The test CA is made first, followed by a key and request for each issued
 * certificate. The CA then signs good and wrong with their name extensions. The self-signed
 * certificate is made directly, and the expired one goes through a minimal openssl ca setup.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempDataDir.h"

namespace {
void Run(const std::string& folder, const std::string& command) {
    // Runs inside the folder so the relative file names resolve. All output is appended to
    // openssl.log, whose contents the thrown error includes.
    const std::string full = "cd '" + folder + "' && " + command + " >>openssl.log 2>&1";
    if (std::system(full.c_str()) != 0)
        throw std::runtime_error("openssl failed: " + command + "\n" + ReadFile(folder + "/openssl.log"));
}

const char* const kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
const char* const kLocalNames = "subjectAltName=DNS:localhost,IP:127.0.0.1";
}  // namespace

const TestCertificates& TestCertificates::Get() {
    // The function-local static is built once, thread-safely, on the first call. If the
    // constructor throws, the next call tries again.
    static const TestCertificates made;
    return made;
}

TestCertificates::TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morlavintex-tls-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::string dir = pattern;
    const auto file = [&](const char* name) { return dir + "/" + name; };

    Run(dir, std::string("openssl req -x509 ") + kNewKey +
                 " -keyout ca.key -out ca.pem -days 3650 -subj '/CN=Morlavintex Test CA'"
                 " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'");
    WriteFile(file("local.ext"), std::string(kLocalNames) + "\n");
    WriteFile(file("wrong.ext"), "subjectAltName=DNS:wrong.example\n");
    // The wrong request gets common name wrong.example, and the other two get localhost.
    for (const char* name : {"good", "wrong", "expired"})
        Run(dir, std::string("openssl req ") + kNewKey + " -keyout " + name + ".key -out " + name +
                     ".csr -subj '/CN=" + (std::string(name) == "wrong" ? "wrong.example" : "localhost") + "'");
    // -CAcreateserial creates the CA's serial file on this first signing, and the next signing
    // reuses it.
    Run(dir, "openssl x509 -req -in good.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650"
             " -extfile local.ext -out good.pem");
    Run(dir, "openssl x509 -req -in wrong.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650"
             " -extfile wrong.ext -out wrong.pem");
    Run(dir, std::string("openssl req -x509 ") + kNewKey +
                 " -keyout self.key -out self.pem -days 3650 -subj '/CN=localhost' -addext '" + kLocalNames + "'");
    // An expired certificate needs dates in the past, which only `openssl ca` can set.
    WriteFile(file("index.txt"), "");
    WriteFile(file("serial"), "1000\n");
    // The config names the index and serial files by absolute path. Its policy demands only a
    // common name, and its local section carries the same alternative names as the good
    // certificate.
    WriteFile(file("ca.cnf"), "[ca]\ndefault_ca = test_ca\n"
                              "[test_ca]\ndatabase = " + file("index.txt") + "\nnew_certs_dir = " + dir +
                              "\nserial = " + file("serial") +
                              "\ndefault_md = sha256\npolicy = any\nunique_subject = no\n"
                              "[any]\ncommonName = supplied\n"
                              "[local]\n" + kLocalNames + "\n");
    Run(dir, "openssl ca -config ca.cnf -batch -notext -cert ca.pem -keyfile ca.key -in expired.csr"
             " -out expired.pem -startdate 20200101000000Z -enddate 20200102000000Z -extensions local");

    authority = file("ca.pem");
    good = {file("good.pem"), file("good.key")};
    wrongHost = {file("wrong.pem"), file("wrong.key")};
    selfSigned = {file("self.pem"), file("self.key")};
    expired = {file("expired.pem"), file("expired.key")};
}
