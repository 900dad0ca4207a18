#!/usr/bin/env bash
# Makes the certificates and signed reports that the electronic-signature
# check is tried on, at run time, so that none of them ever expires. Needs
# openssl and xmlsec1 (Debian packages openssl, xmlsec1). Used by the
# signature tests, the end-to-end tests and the demo.
#
#   make-signature-fixtures.sh ca PREFIX [--days N] [--cn NAME]
#       A self-signed certificate authority: PREFIX.pem and PREFIX.key.
#       --days: validity from now (default 3650).
#
#   make-signature-fixtures.sh cert PREFIX (--ca CA_PREFIX | --self-signed)
#           [--rut RUT] [--rut-type ia5|printable|utf8] [--dns NAME]
#           [--key KEYFILE] [--days N] [--cn NAME]
#       A person's certificate, PREFIX.pem, with its key in PREFIX.key,
#       issued by the authority CA_PREFIX.pem/.key or signed by itself.
#       --rut puts the holder's RUT in the subject alternative names as the
#       otherName 1.3.6.1.4.1.8321.1, as an IA5String unless --rut-type
#       says PrintableString or UTF8String; --dns adds a DNS name after it.
#       --key uses (and copies) an existing key instead of a new one.
#       --days: validity from now (default 365; negative: already expired).
#
#   make-signature-fixtures.sh sign IN OUT SIGNER_PREFIX [--chain PEM]...
#           [--paste PEM]...
#       Signs the XML file IN with SIGNER_PREFIX.key into OUT: an enveloped
#       XML signature (RSA-SHA256) is put before the root's closing tag, and
#       its KeyInfo carries SIGNER_PREFIX.pem followed by each --chain
#       certificate. Each --paste certificate is then added, after signing,
#       as an X509Certificate inside a foreign element at the start of the
#       X509Data: it comes first in document order, the signature stays
#       valid and xmlsec1 does not read it.
#
#   make-signature-fixtures.sh set DIR RUT [IN OUT]
#       Everything the demo needs in DIR: ca.pem/ca.key, and signer.pem/
#       signer.key issued by it with RUT; with IN and OUT also signs IN
#       into OUT as that signer.
#
# Exits non-zero, with the reason on standard error, when a step fails.

set -euo pipefail

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

die() {
    echo "make-signature-fixtures: $*" >&2
    exit 1
}

quiet() {
    local log
    if ! log=$("$@" 2>&1); then
        echo "$log" >&2
        die "failed: $*"
    fi
}

# A fresh 2048-bit RSA key in $1.
new_key() {
    quiet openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1"
}

serial() {
    echo "0x$(openssl rand -hex 8)"
}

cmd_ca() {
    local prefix="$1"
    shift
    local days=3650 cn="Autoridad de Prueba"
    while [ $# -gt 0 ]; do
        case "$1" in
            --days) days="$2"; shift 2 ;;
            --cn) cn="$2"; shift 2 ;;
            *) die "ca: unknown option $1" ;;
        esac
    done
    new_key "$prefix.key"
    quiet openssl req -x509 -new -key "$prefix.key" -out "$prefix.pem" -subj "/CN=$cn" \
        -days "$days" -set_serial "$(serial)" \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign"
}

cmd_cert() {
    local prefix="$1"
    shift
    local ca="" self=0 rut="" rut_type=ia5 dns="" key="" days=365 cn="Firmante de Prueba"
    while [ $# -gt 0 ]; do
        case "$1" in
            --ca) ca="$2"; shift 2 ;;
            --self-signed) self=1; shift ;;
            --rut) rut="$2"; shift 2 ;;
            --rut-type) rut_type="$2"; shift 2 ;;
            --dns) dns="$2"; shift 2 ;;
            --key) key="$2"; shift 2 ;;
            --days) days="$2"; shift 2 ;;
            --cn) cn="$2"; shift 2 ;;
            *) die "cert: unknown option $1" ;;
        esac
    done
    [ -n "$ca" ] || [ "$self" = 1 ] || die "cert: --ca or --self-signed is needed"

    local string_type
    case "$rut_type" in
        ia5) string_type=IA5STRING ;;
        printable) string_type=PRINTABLESTRING ;;
        utf8) string_type=UTF8String ;;
        *) die "cert: unknown --rut-type $rut_type" ;;
    esac
    local names=()
    [ -n "$rut" ] && names+=("otherName:1.3.6.1.4.1.8321.1;$string_type:$rut")
    [ -n "$dns" ] && names+=("DNS:$dns")

    if [ -n "$key" ]; then
        [ "$key" -ef "$prefix.key" ] || cp "$key" "$prefix.key"
    else
        new_key "$prefix.key"
    fi

    local ext="$WORK/ext.cnf"
    {
        echo "basicConstraints=CA:FALSE"
        echo "keyUsage=critical,digitalSignature,nonRepudiation"
        if [ ${#names[@]} -gt 0 ]; then
            local IFS=,
            echo "subjectAltName=${names[*]}"
        fi
    } >"$ext"

    quiet openssl req -new -key "$prefix.key" -out "$ext.csr" -subj "/CN=$cn"
    if [ "$self" = 1 ]; then
        quiet openssl x509 -req -in "$ext.csr" -key "$prefix.key" -out "$prefix.pem" \
            -days "$days" -set_serial "$(serial)" -extfile "$ext"
    else
        quiet openssl x509 -req -in "$ext.csr" -CA "$ca.pem" -CAkey "$ca.key" \
            -out "$prefix.pem" -days "$days" -set_serial "$(serial)" -extfile "$ext"
    fi
}

# The base64 lines of the first certificate in a PEM file.
pem_body() {
    sed -n '/-----BEGIN/,/-----END/{/-----/d;p}' "$1"
}

cmd_sign() {
    [ $# -ge 3 ] || die "sign: IN OUT SIGNER_PREFIX are needed"
    local in="$1" out="$2" signer="$3"
    shift 3
    local keys="$signer.key,$signer.pem" pasted=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --chain) keys="$keys,$2"; shift 2 ;;
            --paste) pasted+=("$2"); shift 2 ;;
            *) die "sign: unknown option $1" ;;
        esac
    done

    local document
    document=$(cat "$in")
    case "$document" in
        *"</"*) ;;
        *) die "sign: $in has no closing tag" ;;
    esac
    local template='<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>'
    template+='<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>'
    template+='<SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"/>'
    template+='<Reference URI=""><Transforms>'
    template+='<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>'
    template+='</Transforms><DigestMethod Algorithm="http://www.w3.org/2001/04/xmlenc#sha256"/>'
    template+='<DigestValue/></Reference></SignedInfo><SignatureValue/>'
    template+='<KeyInfo><X509Data/></KeyInfo></Signature>'

    local work="$WORK/template.xml"
    # The template goes right before the last closing tag, the root's.
    printf '%s%s</%s\n' "${document%</*}" "$template" "${document##*</}" >"$work"
    quiet xmlsec1 --sign --privkey-pem "$keys" --output "$out" "$work"

    if [ ${#pasted[@]} -gt 0 ]; then
        local extra="" pem
        for pem in "${pasted[@]}"; do
            extra+="<X509Certificate>"$'\n'"$(pem_body "$pem")"$'\n'"</X509Certificate>"
        done
        local signed
        signed=$(cat "$out")
        case "$signed" in
            *"<X509Data>"*) ;;
            *) die "sign: no X509Data in $out" ;;
        esac
        printf '%s\n' "${signed/<X509Data>/<X509Data><Pegados xmlns=\"urn:tarnel:pruebas\">$extra</Pegados>}" >"$out"
    fi
}

cmd_set() {
    [ $# -eq 2 ] || [ $# -eq 4 ] || die "set: DIR RUT [IN OUT]"
    local dir="$1" rut="$2"
    mkdir -p "$dir"
    cmd_ca "$dir/ca"
    cmd_cert "$dir/signer" --ca "$dir/ca" --rut "$rut"
    if [ $# -eq 4 ]; then
        cmd_sign "$3" "$4" "$dir/signer"
    fi
}

[ $# -ge 1 ] || die "usage: make-signature-fixtures.sh ca|cert|sign|set ..."
command="$1"
shift
case "$command" in
    ca) [ $# -ge 1 ] || die "ca: PREFIX is needed"; cmd_ca "$@" ;;
    cert) [ $# -ge 1 ] || die "cert: PREFIX is needed"; cmd_cert "$@" ;;
    sign) cmd_sign "$@" ;;
    set) cmd_set "$@" ;;
    *) die "unknown command $command" ;;
esac
