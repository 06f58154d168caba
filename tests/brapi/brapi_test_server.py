#!/usr/bin/env python3
"""A BrAPI v2.1 server of the tests' own, state in memory.

It keeps what is posted as a real server does (a second POST makes a second
observation) and answers page by page. Serves /brapi/v2/... for the programs
(through the checking proxy, or directly) and /control for the tests:
  GET  /control             what it holds: {"observations": [...], "requests": [...]}
  POST /control             {"fault": NAME, "path": "/observations", "method": "POST", "times": 1, "skip": 0}
                            (the fault meets `times` requests after `skip` have passed)
                            faults: 401, 500-after-store, drop, drop-after-store, hang-after-store,
                            timeout, not-json
  POST /control/reset       forgets observations, requests and faults
Prints its port on the first line once it listens.
"""
import argparse
import json
import math
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

PREFIX = "/brapi/v2"


class State:
    def __init__(self, args):
        self.lock = threading.Lock()
        self.token = args.token
        self.study = args.study
        self.hang_seconds = args.hang_seconds
        self.units = []
        for i in range(1, args.plots + 1):
            row, col = (i - 1) // 50 + 1, (i - 1) % 50 + 1
            self.units.append({
                "observationUnitDbId": str(100000 + i),
                "observationUnitName": "%s-Plot-%04d" % (args.prefix, i),
                "germplasmName": "Accession %d" % ((i - 1) % 37 + 1),
                "germplasmDbId": str(5000 + (i - 1) % 37),
                "seedLotName": "SL-%04d" % i,
                "studyDbId": self.study,
                "studyName": "Yield trial " + self.study,
                "locationName": "Ibadan",
                "observationUnitPosition": {
                    "observationLevel": {"levelName": "plot", "levelCode": str(i), "levelOrder": 4},
                    "observationLevelRelationships": [
                        {"levelName": "rep", "levelCode": str((i - 1) // 1250 + 1), "levelOrder": 1},
                        {"levelName": "block", "levelCode": str((i - 1) // 100 + 1), "levelOrder": 2},
                    ],
                    "positionCoordinateX": str(row), "positionCoordinateXType": "GRID_ROW",
                    "positionCoordinateY": str(col), "positionCoordinateYType": "GRID_COL",
                    "entryType": "CHECK" if i % 25 == 0 else "TEST",
                },
            })
        # Plants of the first plots: a server may answer them although plots were asked for.
        for i in range(1, min(args.plots, 3) + 1):
            self.units.append({
                "observationUnitDbId": str(900000 + i),
                "observationUnitName": "%s-Plot-%04d_plant_1" % (args.prefix, i),
                "studyDbId": self.study,
                "observationUnitPosition": {"observationLevel": {"levelName": "plant", "levelCode": "1"}},
            })
        self.variables = [{
            "observationVariableDbId": "77",
            "observationVariableName": "grain weight - kg|CO_321:0001234",
            "trait": {"traitName": "grain weight"},
            "method": {"methodName": "weighed"},
            "scale": {"scaleName": "kg", "scaleDbId": "8", "units": "kg", "dataType": "Numerical"},
        }, {
            "observationVariableDbId": "78",
            "observationVariableName": "plant height - cm|CO_321:0000018",
            "trait": {"traitName": "plant height"},
            "method": {"methodName": "measured"},
            "scale": {"scaleName": "cm", "scaleDbId": "9", "dataType": "Numerical"},
        }]
        self.reset()

    def reset(self):
        self.observations = []
        self.next_id = 1
        self.requests = []
        self.faults = []

    def take_fault(self, method, path):
        with self.lock:
            for f in self.faults:
                if f["times"] > 0 and f.get("method", method) == method and f.get("path", path) == path:
                    if f.get("skip", 0) > 0:
                        f["skip"] -= 1
                        return None
                    f["times"] -= 1
                    return f["fault"]
        return None


def page_of(items, query):
    page = int(query.get("page", ["0"])[0])
    size = int(query.get("pageSize", ["1000"])[0])
    total = len(items)
    data = items[page * size:(page + 1) * size]
    return {"metadata": {"pagination": {"currentPage": page, "pageSize": size, "totalCount": total,
                                        "totalPages": max(1, math.ceil(total / size))},
                         "status": [], "datafiles": []},
            "result": {"data": data}}


def make_handler(state):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, body, content_type="application/json"):
            raw = body if isinstance(body, bytes) else json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(raw)))
            self.end_headers()
            self.wfile.write(raw)

        def drop(self):
            self.close_connection = True
            self.connection.shutdown(2)

        def body(self):
            length = int(self.headers.get("Content-Length", "0"))
            return json.loads(self.rfile.read(length) or b"null")

        def do_GET(self):
            self.handle_any("GET")

        def do_POST(self):
            self.handle_any("POST")

        def handle_any(self, method):
            url = urlparse(self.path)
            query = parse_qs(url.query)
            if url.path.startswith("/control"):
                return self.control(method, url.path)
            if not url.path.startswith(PREFIX):
                return self.reply(404, {"error": "no such path"})
            path = url.path[len(PREFIX):]
            body = self.body() if method == "POST" else None
            with state.lock:
                state.requests.append({"method": method, "path": path, "query": url.query,
                                       "authorization": self.headers.get("Authorization", "")})
            fault = state.take_fault(method, path)
            if fault == "401" or self.headers.get("Authorization") != "Bearer " + state.token:
                return self.reply(401, "ERROR - Missing or expired authorization token")
            if fault == "timeout":
                time.sleep(state.hang_seconds)
                return self.drop()
            if fault == "drop":
                return self.drop()
            if fault == "not-json":
                return self.reply(200, b"<html><body>Sign in</body></html>", "text/html")
            result = self.serve(method, path, query, body)
            if fault == "500-after-store":
                return self.reply(500, {"metadata": {"status": [{"message": "database busy", "messageType": "ERROR"}]}})
            if fault == "drop-after-store":
                return self.drop()
            if fault == "hang-after-store":
                time.sleep(state.hang_seconds)
                return self.drop()
            self.reply(*result)

        def serve(self, method, path, query, body):
            with state.lock:
                if method == "GET" and path == "/studies":
                    return 200, page_of([{"studyDbId": state.study, "studyName": "Yield trial " + state.study},
                                         {"studyDbId": "other", "studyName": "Another trial"}], query)
                if method == "GET" and path == "/observationunits":
                    study = query.get("studyDbId", [""])[0]
                    units = [u for u in state.units if u["studyDbId"] == study]
                    return 200, page_of(units, query)
                if method == "GET" and path == "/variables":
                    study = query.get("studyDbId", [""])[0]
                    return 200, page_of(state.variables if study == state.study else [], query)
                if method == "POST" and path == "/observations":
                    made = []
                    for o in body:
                        o = dict(o)
                        o["observationDbId"] = "obs%d" % state.next_id
                        state.next_id += 1
                        state.observations.append(o)
                        made.append(o)
                    return 200, page_of(made, {"pageSize": [str(max(1, len(made)))]})
                if method == "GET" and path == "/observations":
                    ref = query.get("externalReferenceId", [None])[0]
                    found = [o for o in state.observations
                             if ref is None or any(r.get("referenceId") == ref for r in o.get("externalReferences", []))]
                    return 200, page_of(found, query)
                if method == "POST" and path == "/delete/observations":
                    ids = set(body.get("observationDbIds", []))
                    gone = [o["observationDbId"] for o in state.observations if o["observationDbId"] in ids]
                    state.observations = [o for o in state.observations if o["observationDbId"] not in ids]
                    return 200, {"metadata": {"status": [], "datafiles": []}, "result": {"observationDbIds": gone}}
            return 404, {"error": "no such call"}

        def control(self, method, path):
            if method == "GET":
                with state.lock:
                    return self.reply(200, {"observations": state.observations, "requests": state.requests})
            body = self.body()
            with state.lock:
                if path == "/control/reset":
                    state.reset()
                else:
                    body.setdefault("times", 1)
                    state.faults.append(body)
            self.reply(200, {})

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--plots", type=int, default=2500)
    parser.add_argument("--study", default="1001")
    parser.add_argument("--prefix", default="BT24")
    parser.add_argument("--token", default="test-token")
    parser.add_argument("--hang-seconds", type=float, default=40)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), help="serve HTTPS with this certificate")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(State(args)))
    if args.tls:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
