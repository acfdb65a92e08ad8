// A TLS identity for servers a test starts on the loopback: a self-signed
// certificate for the address 127.0.0.1 (valid until 2126) and its key. Made
// for the tests with openssl; nothing trusts it unless a test says so.
#pragma once

namespace vemo {
namespace test {

inline const char* loopbackCertificatePem()
{
    return
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBkDCCATagAwIBAgIUEl+PzrENiZYm5/br4Kev0mU+8ugwCgYIKoZIzj0EAwIw\n"
        "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxODAyMTQxOVoYDzIxMjYxMTI0\n"
        "MDIxNDE5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
        "PQMBBwNCAAR/bHzyaFDTm13KGNqKYp3vBlGUhMoF6meZshwAk/4c0ODpoY0ES25P\n"
        "ejqYr34chwJ4OAN9INcer0h0DdW3e/tto2QwYjAdBgNVHQ4EFgQUm57zAO1jNRy4\n"
        "Gr5QzTRmcTtyIdkwHwYDVR0jBBgwFoAUm57zAO1jNRy4Gr5QzTRmcTtyIdkwDwYD\n"
        "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC\n"
        "IQD17abry5T4ckoz1R5BkH5bEhjMK7RUrE3xL4L7niy+lQIgU3hagflv/vltWU0r\n"
        "A0oJh+nV1aAbn44e1EpP/k12wk4=\n"
        "-----END CERTIFICATE-----\n"
        ;
}

inline const char* loopbackKeyPem()
{
    return
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgpLXebRhCJiKJky99\n"
        "KYXfvDAnfvod+Ajm+i5msddFo9ihRANCAAR/bHzyaFDTm13KGNqKYp3vBlGUhMoF\n"
        "6meZshwAk/4c0ODpoY0ES25PejqYr34chwJ4OAN9INcer0h0DdW3e/tt\n"
        "-----END PRIVATE KEY-----\n"
        ;
}

} // namespace test
} // namespace vemo
